// What tests read of AnimationVectorRunner beyond its public face.
#pragma once

#include "module/game/body/animation/animation_vector_runner.h"

struct AnimationVectorRunnerTestAccess {
  static const Point3F& travelPosition(const AnimationVectorRunner& self) { return self.position3F_; }
  static const Point3F& travelVelocity(const AnimationVectorRunner& self) { return self.velocity3F_; }
  static int32_t framesRun(const AnimationVectorRunner& self) { return self.framesRun_; }
};
