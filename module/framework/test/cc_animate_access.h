// What tests read of CCAnimate beyond its public face.
#pragma once

#include "module/framework/actions/cc_animate.h"

namespace scene2d {

struct CCAnimateTestAccess {
  // The progress of one loop at which each frame is shown.
  static const ccVector<float>& getFrameMarks(const CCAnimate& self) { return self.frameMarks_; }
};

}  // namespace scene2d
