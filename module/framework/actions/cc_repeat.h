// An action run a number of times in a row over their total duration.
#pragma once

#include <cstdint>

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCRepeat : public CCActionInterval {
 public:
  CCRepeat() = default;
  // Releases the inner action.
  ~CCRepeat() override;

  // Null for a null action.
  static CCRepeat* create(CCFiniteTimeAction* action, uint32_t times);
  // The duration is the action's times `times`. Over an instant action one
  // repetition fewer is counted: the last pass's update is the instant's
  // run.
  bool initWithAction(CCFiniteTimeAction* action, uint32_t times);

  // Copies and reverses are made with the times asked for, so they run as
  // often as this one.
  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void stop() override;
  void update(float progress) override;
  // Every repetition counted.
  bool isDone() const override;
  // The inner action reversed, as often; null when it has no reverse.
  CCFiniteTimeAction* reverse() const override;

  CCFiniteTimeAction* getInnerAction() const { return inner_; }

 private:
  friend struct CCRepeatTestAccess;
  // The times create was given.
  uint32_t askedTimes() const { return innerIsInstant_ ? times_ + 1 : times_; }
  // The inner action's share of the whole duration.
  float share() const { return inner_->getDuration() / getDuration(); }

  uint32_t times_ = 0;
  uint32_t total_ = 0;     // repetitions completed
  float nextMark_ = 0.0f;  // the progress at which the current one ends
  bool innerIsInstant_ = false;
  CCFiniteTimeAction* inner_ = nullptr;
};

}  // namespace scene2d
