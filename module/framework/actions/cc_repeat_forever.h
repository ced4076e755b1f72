// An interval action run again and again, never done. The time by which
// one pass overshoots its end is carried into the next pass, so the
// motion stays continuous from pass to pass.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCRepeatForever : public CCActionInterval {
 public:
  CCRepeatForever() = default;
  // Releases the inner action.
  ~CCRepeatForever() override;

  // Null for a null action.
  static CCRepeatForever* create(CCActionInterval* action);
  bool initWithAction(CCActionInterval* action);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  // The inner action's step; a pass that ended starts the next one with
  // the time left over.
  void step(float dt) override;
  // Never.
  bool isDone() const override;
  // Nothing: the inner action is stepped, not updated.
  void update(float progress) override;
  // The inner action reversed, for ever; null when it has no reverse.
  CCFiniteTimeAction* reverse() const override;

  CCActionInterval* getInnerAction() const { return inner_; }

 private:
  CCActionInterval* inner_ = nullptr;
};

}  // namespace scene2d
