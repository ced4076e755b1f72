// An action that acts at one instant: its one step is its whole run, so
// the action manager steps it once and drops it in the same frame.
#pragma once

#include "module/framework/actions/cc_finite_time_action.h"

namespace scene2d {

class CCActionInstant : public CCFiniteTimeAction {
 public:
  CCActionInstant() = default;

  CCObject* duplicate() const override;
  // update(1).
  void step(float dt) override;
  // Always.
  bool isDone() const override;
  // A copy.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
