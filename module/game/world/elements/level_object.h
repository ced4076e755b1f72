// A named piece of level: the runners of its element sets, the objects
// placed inside it and its own motion track. Stand-in until the objects
// library is built: its sets, sub-objects and motion are filled by hand.
#pragma once

#include <vector>

#include "module/game/world/elements/element_set.h"
#include "module/game/world/runners/motion_track.h"

class Runner;

class LevelObject {
 public:
  // Every runner of every set, set after set (sub-objects' sets
  // included), each set's allRunners in order.
  std::vector<Runner*> allRunners() const {
    std::vector<Runner*> runners;
    for (const ElementSet* set : sets)
      runners.insert(runners.end(), set->allRunners().begin(), set->allRunners().end());
    return runners;
  }
  const std::vector<LevelObject*>& subObjects() const { return subObjectList; }
  // The object's own motion track.
  const MotionTrack& motion() const { return motionTrack; }

  // ---- stand-in only ----
  std::vector<ElementSet*> sets;
  std::vector<LevelObject*> subObjectList;
  MotionTrack motionTrack;
};
