/*
 * Wraps one keypad delegate and, when the delegate is also a CCObject, holds a reference on it for
 * the handler's life.
 */
#include "module/framework/input/cc_keypad_handler.h"

#include "module/framework/input/cc_keypad_delegate.h"

namespace scene2d {

CCKeypadHandler::~CCKeypadHandler() {
  if (auto* object = dynamic_cast<CCObject*>(delegate_)) object->release();
}

CCKeypadHandler* CCKeypadHandler::create(CCKeypadDelegate* delegate) {
  auto* handler = new CCKeypadHandler;
  handler->initWithDelegate(delegate);
  handler->autorelease();
  return handler;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* delegate) {
  // The new delegate is retained before the old one is released, so re-initialising with the same
  // delegate never drops its last reference.
  if (auto* object = dynamic_cast<CCObject*>(delegate)) object->retain();
  if (auto* old = dynamic_cast<CCObject*>(delegate_)) old->release();
  delegate_ = delegate;
  return true;
}

}  // namespace scene2d
