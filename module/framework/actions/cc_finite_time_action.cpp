/*
 * The base copy carries only the duration, and the base reverse is null, for actions that have no
 * undo.
 */
#include "module/framework/actions/cc_finite_time_action.h"

namespace scene2d {

CCObject* CCFiniteTimeAction::duplicate() const {
  auto* copy = tagged(new CCFiniteTimeAction);
  copy->setDuration(duration_);
  return copy;
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse() const { return nullptr; }

}  // namespace scene2d
