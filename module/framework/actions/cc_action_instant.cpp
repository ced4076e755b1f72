/*
 * Instant action: its one step applies update(1), it always reports done, and its reverse is an
 * autoreleased copy of itself.
 */
#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

CCObject* CCActionInstant::duplicate() const { return tagged(new CCActionInstant); }

void CCActionInstant::step(float) { update(1.0f); }

bool CCActionInstant::isDone() const { return true; }

CCFiniteTimeAction* CCActionInstant::reverse() const {
  return static_cast<CCFiniteTimeAction*>(ccAutoreleasedCopy(this));
}

}  // namespace scene2d
