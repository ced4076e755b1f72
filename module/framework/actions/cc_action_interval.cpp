/*
 * Interval timing: the first step after init or start shows progress 0. Later steps add their
 * frame time, and the progress is elapsed over duration, clamped to 0..1.
 */
#include "module/framework/actions/cc_action_interval.h"

#include <algorithm>
#include <cfloat>

namespace scene2d {

CCActionInterval* CCActionInterval::create(float duration) {
  auto* action = new CCActionInterval;
  action->initWithDuration(duration);
  return ccAutoreleased(action);
}

bool CCActionInterval::initWithDuration(float duration) {
  // Zero becomes FLT_EPSILON, so isDone needs some elapsed time above zero and the action ends on
  // its second step.
  setDuration(duration == 0.0f ? FLT_EPSILON : duration);
  elapsed_ = 0.0f;
  firstTick_ = true;
  return true;
}

CCObject* CCActionInterval::duplicate() const {
  auto* copy = tagged(new CCActionInterval);
  copy->initWithDuration(getDuration());
  return copy;
}

bool CCActionInterval::isDone() const { return elapsed_ >= getDuration(); }

void CCActionInterval::startWithTarget(CCObject* target) {
  CCFiniteTimeAction::startWithTarget(target);
  // Restarting resets the clock, so a repeated or reused action begins again at progress 0.
  elapsed_ = 0.0f;
  firstTick_ = true;
}

void CCActionInterval::step(float dt) {
  if (firstTick_) {
    firstTick_ = false;
    elapsed_ = 0.0f;
  } else {
    elapsed_ += dt;
  }
  // E.g. with duration 1, an elapsed 0.75 gives update(0.75) and an elapsed 1.5 is clamped to
  // update(1).
  update(std::min(1.0f, std::max(0.0f, elapsed_ / std::max(getDuration(), FLT_EPSILON))));
}

}  // namespace scene2d
