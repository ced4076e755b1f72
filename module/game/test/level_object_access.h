// What tests read of LevelObject beyond its public face.
#pragma once

#include "module/game/world/elements/level_object.h"

struct LevelObjectTestAccess {
  // An instance placed inside another object lends its sets to it.
  static bool setsBorrowed(const LevelObject& self) { return self.setsBorrowed_; }
};
