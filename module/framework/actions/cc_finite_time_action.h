// An action with a duration: instant actions (duration 0) and interval
// actions. It may have a reverse: the action that undoes it.
#pragma once

#include "module/framework/action_manager/cc_action.h"

namespace scene2d {

class CCFiniteTimeAction : public CCAction {
 public:
  CCFiniteTimeAction() = default;

  // A new action of the same duration and tag, not started.
  CCObject* duplicate() const override;
  // Slot 8: a new autoreleased action that undoes this one; null when
  // there is none.
  virtual CCFiniteTimeAction* reverse() const;

  // Seconds.
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }

 private:
  float duration_ = 0.0f;
};

// The action handed to the autorelease pool, as create functions answer.
template <class Action>
Action* ccAutoreleased(Action* action) {
  action->autorelease();
  return action;
}

}  // namespace scene2d
