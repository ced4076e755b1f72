// An animation trigger (Type 4): nothing of its own happens on entering;
// the body's move controller is told of the trigger by name, as of every
// trigger. It is the base of the trick trigger.
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerAnimation : public TriggerRunner {
 public:
  // Output, kept; nothing reads it.
  TriggerRunnerAnimation(const std::string& name, int32_t type, double x, double y, double width, double height,
                         const pugi::xml_node& element, ElementSet* set);

  bool output() const { return output_; }

 private:
  bool output_;
};
