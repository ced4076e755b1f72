/*
 * Keeps one touch dispatcher registration, a delegate with its priority, and holds a reference on
 * the delegate whenever it is also a counted object.
 */
#include "module/framework/input/cc_touch_handler.h"

#include "module/framework/input/cc_touch_delegate.h"

namespace scene2d {

CCTouchHandler::~CCTouchHandler() {
  if (auto* object = dynamic_cast<CCObject*>(delegate_)) object->release();
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int32_t priority) {
  // The new delegate is retained before the old one is released, so re-initialising with the same
  // delegate never drops its count in between.
  if (auto* object = dynamic_cast<CCObject*>(delegate)) object->retain();
  if (auto* old = dynamic_cast<CCObject*>(delegate_)) old->release();
  delegate_ = delegate;
  priority_ = priority;
  enabledSelectors_ = 0;
  return true;
}

}  // namespace scene2d
