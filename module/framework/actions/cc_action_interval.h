// An action that runs over a duration. Its first step after a start shows
// progress 0 (that frame's time is dropped); later steps add their frame
// time, and it is done on the first step at which the time reaches the
// duration, after showing progress 1.
#pragma once

#include "module/framework/actions/cc_finite_time_action.h"

namespace scene2d {

class CCActionInterval : public CCFiniteTimeAction {
 public:
  CCActionInterval() = default;

  static CCActionInterval* create(float duration);
  // A duration of 0 becomes FLT_EPSILON: the action ends on its second
  // step.
  bool initWithDuration(float duration);

  CCObject* duplicate() const override;
  bool isDone() const override;
  void startWithTarget(CCObject* target) override;
  void step(float dt) override;

  // Seconds since the start, not counting the first step's.
  float getElapsed() const { return elapsed_; }

 private:
  float elapsed_ = 0.0f;
  bool firstTick_ = true;
};

}  // namespace scene2d
