// A handler offered one touch at a time: the touches its delegate claimed
// when they began bring it their later phases, and a swallowing handler
// keeps the touches it claims from everyone after it.
#pragma once

#include "module/framework/input/cc_touch_handler.h"

namespace scene2d {

class CCSet;

class CCTargetedTouchHandler : public CCTouchHandler {
 public:
  CCTargetedTouchHandler();
  ~CCTargetedTouchHandler() override;

  // A new autoreleased handler with no claimed touch.
  static CCTargetedTouchHandler* create(CCTouchDelegate* delegate, int32_t priority, bool swallows);

  bool isSwallowsTouches() const { return swallowsTouches_; }
  void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
  // The touches claimed and not yet ended or cancelled.
  CCSet* getClaimedTouches() const { return claimedTouches_; }

 private:
  bool swallowsTouches_ = false;
  CCSet* claimedTouches_;  // owned
};

}  // namespace scene2d
