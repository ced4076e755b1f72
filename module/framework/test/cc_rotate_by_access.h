// What tests read of CCRotateBy beyond its public face.
#pragma once

#include "module/framework/actions/cc_rotate_by.h"

namespace scene2d {

struct CCRotateByTestAccess {
  static float getAngleX(const CCRotateBy& self) { return self.angleX_; }
  static float getAngleY(const CCRotateBy& self) { return self.angleY_; }
};

}  // namespace scene2d
