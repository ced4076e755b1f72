// What tests read of CCApplication beyond its public face.
#pragma once

#include "module/framework/platform/cc_application.h"

namespace scene2d {

struct CCApplicationTestAccess {
  static int64_t getAnimationIntervalMs(const CCApplication& self) { return self.animationIntervalMs_; }
};

}  // namespace scene2d
