// What an element set asks for the runner of each of its Trigger elements.
// The triggers read back the set that holds them, so they stand above the
// sets: the level's loader hands each object the triggers' maker, and the
// sets build their triggers through it.
#pragma once

#include <pugixml.hpp>

class ElementSet;
class Runner;
class TriggerRunner;
class TriggerRunnerTrick;

class TriggerMaker {
 public:
  // One trigger under each name its set keeps it by; all null for a Type
  // without a class.
  struct Made {
    Runner* runner = nullptr;
    TriggerRunner* trigger = nullptr;
    TriggerRunnerTrick* trick = nullptr;  // a trick trigger only
  };

  // The runner of the Trigger element `element` of `set`, of the class its
  // Type names; the set owns it.
  virtual Made make(const pugi::xml_node& element, ElementSet* set) const = 0;

 protected:
  ~TriggerMaker() = default;
};
