// One timer of the scheduler: calls a member function of its target when
// its interval has passed, a given number of times or for ever, optionally
// after a first delay.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCScheduler;

// A member function of the target taking the elapsed time in seconds.
using ccScheduleSelector = void (CCObject::*)(float);

template <class Target>
constexpr ccScheduleSelector ccScheduleSel(void (Target::*selector)(float)) {
  return static_cast<ccScheduleSelector>(selector);
}

// Repeat count of a timer that never ends.
constexpr uint32_t kCCRepeatForever = 0xFFFFFFFE;

class CCTimer : public CCObject {
 public:
  CCTimer() = default;

  // `scheduler` is the one that runs the timer; a finished timer
  // unschedules itself through it. With repeat n the selector is called
  // n + 1 times.
  bool initWithTarget(CCScheduler* scheduler, CCObject* target, ccScheduleSelector selector, float interval,
                      uint32_t repeat, float delay);

  // Slot 3: the first call after scheduling only arms the timer.
  void update(float dt) override;

  float getInterval() const { return interval_; }
  void setInterval(float interval) { interval_ = interval; }
  ccScheduleSelector getSelector() const { return selector_; }
  CCObject* getTarget() const { return target_; }
  float getElapsed() const { return elapsed_; }

 private:
  void fire();

  CCScheduler* scheduler_ = nullptr;
  CCObject* target_ = nullptr;  // retained by the scheduler's element
  float elapsed_ = -1.0f;
  bool runForever_ = false;
  bool useDelay_ = false;
  uint32_t timesExecuted_ = 0;
  uint32_t repeat_ = 0;
  float delay_ = 0.0f;
  float interval_ = 0.0f;
  ccScheduleSelector selector_ = nullptr;
  int32_t scriptHandler_ = 0;
};

}  // namespace scene2d
