// Two actions one after the other; longer chains nest to the left:
// ((a, b), c). The inner actions are driven by start, update and stop
// only: the sequence maps its own progress onto theirs.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "module/framework/actions/action_pair.h"
#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCSequence : public CCActionInterval {
 public:
  CCSequence() = default;

  // The actions in order, ending with null; null when the first is null.
  // One action is paired with an ExtraAction.
  static CCSequence* create(CCFiniteTimeAction* first, ...) __attribute__((sentinel));
  static CCSequence* createWithList(CCFiniteTimeAction* first, va_list rest);
  // Null when either is null.
  static CCSequence* createWithTwo(CCFiniteTimeAction* first, CCFiniteTimeAction* second);
  // Holds both; the duration is the sum of theirs.
  bool initWithTwo(CCFiniteTimeAction* first, CCFiniteTimeAction* second);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void stop() override;
  void update(float progress) override;
  // The second reversed, then the first reversed; null when either has no
  // reverse.
  CCFiniteTimeAction* reverse() const override;

 private:
  friend struct CCSequenceTestAccess;

  ActionPair actions_;
  float split_ = 0.0f;  // the first action's share of the duration
  int32_t last_ = -1;   // the action that ran last; -1 before either
};

}  // namespace scene2d
