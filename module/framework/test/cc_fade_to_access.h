// What tests read of CCFadeTo beyond its public face.
#pragma once

#include "module/framework/actions/cc_fade_to.h"

namespace scene2d {

struct CCFadeToTestAccess {
  static uint8_t getTargetOpacity(const CCFadeTo& self) { return self.toOpacity_; }
};

}  // namespace scene2d
