/*
 * A wait whose update does nothing, so only its duration counts. duplicate and reverse both answer
 * a wait of the same length.
 */
#include "module/framework/actions/cc_delay_time.h"

namespace scene2d {

CCDelayTime* CCDelayTime::create(float duration) {
  auto* action = new CCDelayTime;
  action->initWithDuration(duration);
  return ccAutoreleased(action);
}

CCObject* CCDelayTime::duplicate() const {
  auto* copy = tagged(new CCDelayTime);
  copy->initWithDuration(getDuration());
  return copy;
}

void CCDelayTime::update(float) {}

CCFiniteTimeAction* CCDelayTime::reverse() const { return create(getDuration()); }

}  // namespace scene2d
