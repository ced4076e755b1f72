// What tests read of CCSpawn beyond its public face.
#pragma once

#include "module/framework/actions/cc_spawn.h"

namespace scene2d {

struct CCSpawnTestAccess {
  // The first (0) or second (1) of the two actions it holds.
  static CCFiniteTimeAction* getAction(const CCSpawn& self, int index) { return self.actions_[index]; }
};

}  // namespace scene2d
