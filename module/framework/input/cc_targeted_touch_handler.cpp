/*
 * Each targeted handler owns a set of claimed touches, made in the constructor and released in the
 * destructor. create sets the swallow flag after the base init, then autoreleases the handler.
 */
#include "module/framework/input/cc_targeted_touch_handler.h"

#include "module/framework/base/cc_set.h"

namespace scene2d {

CCTargetedTouchHandler::CCTargetedTouchHandler() : claimedTouches_(new CCSet) {}

CCTargetedTouchHandler::~CCTargetedTouchHandler() { claimedTouches_->release(); }

CCTargetedTouchHandler* CCTargetedTouchHandler::create(CCTouchDelegate* delegate, int32_t priority, bool swallows) {
  auto* handler = new CCTargetedTouchHandler;
  handler->initWithDelegate(delegate, priority);
  handler->swallowsTouches_ = swallows;
  handler->autorelease();
  return handler;
}

}  // namespace scene2d
