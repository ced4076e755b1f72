// What tests read of CCRepeat beyond its public face.
#pragma once

#include "module/framework/actions/cc_repeat.h"

namespace scene2d {

struct CCRepeatTestAccess {
  // The repetitions counted (one fewer than asked over an instant action).
  static uint32_t getTimes(const CCRepeat& self) { return self.times_; }
};

}  // namespace scene2d
