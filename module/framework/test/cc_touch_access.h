// What tests read of CCTouch beyond its public face.
#pragma once

#include "module/framework/input/cc_touch.h"

namespace scene2d {

struct CCTouchTestAccess {
  static const CCPoint& getPreviousScreenLocation(const CCTouch& self) { return self.previousPoint_; }
};

}  // namespace scene2d
