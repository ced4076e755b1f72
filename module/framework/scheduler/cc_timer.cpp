/*
 * Drives one scheduled callback. Each update adds dt to the elapsed time and calls the target's
 * selector once the first delay or the interval is reached. Once the call count passes repeat, the
 * timer asks its scheduler to remove it.
 */
#include "module/framework/scheduler/cc_timer.h"

#include "module/framework/scheduler/cc_scheduler.h"

namespace scene2d {

bool CCTimer::initWithTarget(CCScheduler* scheduler, CCObject* target, ccScheduleSelector selector, float interval,
                             uint32_t repeat, float delay) {
  scheduler_ = scheduler;
  target_ = target;
  selector_ = selector;
  elapsed_ = -1.0f;
  interval_ = interval;
  delay_ = delay;
  useDelay_ = delay > 0.0f;
  repeat_ = repeat;
  runForever_ = repeat == kCCRepeatForever;
  timesExecuted_ = 0;
  return true;
}

void CCTimer::fire() {
  if (target_ && selector_) (target_->*selector_)(elapsed_);
}

void CCTimer::update(float dt) {
  if (elapsed_ == -1.0f) {
    elapsed_ = 0.0f;
    timesExecuted_ = 0;
    return;
  }
  if (runForever_ && !useDelay_) {
    elapsed_ += dt;
    if (elapsed_ >= interval_) {
      fire();
      // Resetting to zero rather than subtracting drops any overshoot: with interval 1 and steps
      // of 0.6, it fires at 1.2, 2.4 and so on.
      elapsed_ = 0.0f;
    }
    return;
  }
  elapsed_ += dt;
  if (useDelay_) {
    if (elapsed_ >= delay_) {
      fire();
      ++timesExecuted_;
      // Subtracting keeps the overshoot past the delay: a delay of 0.5 first reached at 0.7 leaves
      // 0.2 toward the next interval.
      elapsed_ -= delay_;
      useDelay_ = false;
    }
  } else if (elapsed_ >= interval_) {
    fire();
    elapsed_ = 0.0f;
    ++timesExecuted_;
  }
  if (!runForever_ && timesExecuted_ > repeat_) scheduler_->unscheduleSelector(selector_, target_);
}

}  // namespace scene2d
