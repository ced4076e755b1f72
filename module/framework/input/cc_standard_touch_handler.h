// A handler that receives every touch of a phase that no targeted handler
// swallowed, as one set.
#pragma once

#include "module/framework/input/cc_touch_handler.h"

namespace scene2d {

class CCStandardTouchHandler : public CCTouchHandler {
 public:
  // A new autoreleased handler.
  static CCStandardTouchHandler* create(CCTouchDelegate* delegate, int32_t priority);
};

}  // namespace scene2d
