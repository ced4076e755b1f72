/*
 * Builds a standard touch handler through the base class's initWithDelegate and returns it
 * autoreleased.
 */
#include "module/framework/input/cc_standard_touch_handler.h"

namespace scene2d {

CCStandardTouchHandler* CCStandardTouchHandler::create(CCTouchDelegate* delegate, int32_t priority) {
  auto* handler = new CCStandardTouchHandler;
  handler->initWithDelegate(delegate, priority);
  handler->autorelease();
  return handler;
}

}  // namespace scene2d
