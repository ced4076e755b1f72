// What tests read of CCScaleTo beyond its public face.
#pragma once

#include "module/framework/actions/cc_scale_to.h"

namespace scene2d {

struct CCScaleToTestAccess {
  static float getEndScaleX(const CCScaleTo& self) { return self.endX_; }
  static float getEndScaleY(const CCScaleTo& self) { return self.endY_; }
};

}  // namespace scene2d
