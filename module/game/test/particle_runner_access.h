// What tests read of ParticleRunner beyond its public face.
#pragma once

#include "module/game/world/runners/particle_runner.h"

struct ParticleRunnerTestAccess {
  static bool isFlying(const ParticleRunner& self) { return self.flying_; }
  static double originX(const ParticleRunner& self) { return self.originX_; }
  // The element's Type and Frame, and half its width, kept as read.
  static int32_t particleType(const ParticleRunner& self) { return self.particleType_; }
  static int32_t startFrameAttr(const ParticleRunner& self) { return self.startFrameAttr_; }
  static double halfWidth(const ParticleRunner& self) { return self.halfWidth_; }
  // The frames a flight lasts before the sprite hides.
  static int32_t lifetime(const ParticleRunner& self) { return self.lifetime_; }
};
