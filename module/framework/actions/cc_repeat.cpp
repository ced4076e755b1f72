/*
 * Runs an inner finite action a fixed number of times by mapping the repeat's own progress onto
 * passes of the inner action. Each pass takes share() of the whole progress, and nextMark_ is
 * where the current pass ends. Crossing that mark finishes, stops and restarts the inner action,
 * so each pass begins from a fresh start.
 */
#include "module/framework/actions/cc_repeat.h"

#include <cmath>

#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

CCRepeat::~CCRepeat() {
  if (inner_) inner_->release();
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* action, uint32_t times) {
  auto* repeat = new CCRepeat;
  if (!repeat->initWithAction(action, times)) {
    repeat->release();
    return nullptr;
  }
  return ccAutoreleased(repeat);
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* action, uint32_t times) {
  if (!action) return false;
  // Example: a 0.5 s action repeated 3 times gives a 1.5 s repeat, so share() is 1/3.
  initWithDuration(action->getDuration() * float(times));
  action->retain();
  if (inner_) inner_->release();
  inner_ = action;
  innerIsInstant_ = dynamic_cast<CCActionInstant*>(action) != nullptr;
  // No wrap below 0: a count of 4294967295 would never finish.
  times_ = innerIsInstant_ && times > 0 ? times - 1 : times;
  total_ = 0;
  return true;
}

CCObject* CCRepeat::duplicate() const {
  auto* inner = static_cast<CCFiniteTimeAction*>(inner_->duplicate());
  auto* copy = tagged(new CCRepeat);
  copy->initWithAction(inner, askedTimes());
  inner->release();
  return copy;
}

void CCRepeat::startWithTarget(CCObject* target) {
  total_ = 0;
  // Reset here so a repeat that is started again counts its passes from zero.
  nextMark_ = share();
  CCActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void CCRepeat::stop() {
  inner_->stop();
  CCActionInterval::stop();
}

void CCRepeat::update(float progress) {
  if (progress < nextMark_) {
    // Still inside the current pass: with times_ 3 and progress 0.2, 0.6 mod 1 gives the inner
    // action 0.6.
    inner_->update(std::fmod(progress * float(times_), 1.0f));
    return;
  }
  // One or more repetitions ended since the last frame: each is finished
  // and the inner action started again.
  while (progress > nextMark_ && total_ < times_) {
    inner_->update(1.0f);
    ++total_;
    inner_->stop();
    inner_->startWithTarget(getTarget());
    nextMark_ += share();
  }
  if (progress >= 1.0f && total_ < times_) ++total_;
  if (innerIsInstant_) return;
  if (total_ == times_) {
    inner_->update(1.0f);
    inner_->stop();
  } else {
    // The progress into the current repetition, in the inner action's
    // own terms.
    const float part = share();
    // Example with share 1/3: progress 0.5 finished the first pass and moved nextMark_ to 2/3, so
    // the inner action gets (0.5 − 1/3) / (1/3) = 0.5.
    inner_->update(part > 0.0f ? (progress - (nextMark_ - part)) / part : 1.0f);
  }
}

bool CCRepeat::isDone() const { return total_ == times_; }

CCFiniteTimeAction* CCRepeat::reverse() const { return create(inner_->reverse(), askedTimes()); }

}  // namespace scene2d
