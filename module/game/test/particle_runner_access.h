// What tests read of ParticleRunner beyond its public face.
#pragma once

#include "module/game/world/runners/particle_runner.h"

struct ParticleRunnerTestAccess {
  static bool isFlying(const ParticleRunner& self) { return self.flying_; }
};
