/*
 * Fades from the opacity the target had when it started to a fixed opacity. startWithTarget must
 * run before update, because it records the start value.
 */
#include "module/framework/actions/cc_fade_to.h"

#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

CCFadeTo* CCFadeTo::create(float duration, uint8_t opacity) {
  auto* action = new CCFadeTo;
  action->initWithDuration(duration, opacity);
  return ccAutoreleased(action);
}

bool CCFadeTo::initWithDuration(float duration, uint8_t opacity) {
  CCActionInterval::initWithDuration(duration);
  toOpacity_ = opacity;
  return true;
}

CCObject* CCFadeTo::duplicate() const {
  auto* copy = tagged(new CCFadeTo);
  copy->initWithDuration(getDuration(), toOpacity_);
  return copy;
}

void CCFadeTo::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  // For a target with no RGBA part the start opacity is left as it was, and update skips such
  // targets as well.
  if (const CCRGBAProtocol* rgba = ccRGBAOf(target)) fromOpacity_ = rgba->getOpacity();
}

void CCFadeTo::update(float progress) {
  if (CCRGBAProtocol* rgba = ccRGBAOf(getTarget()))
    rgba->setOpacity(uint8_t(float(fromOpacity_) + float(int(toOpacity_) - int(fromOpacity_)) * progress));
}

}  // namespace scene2d
