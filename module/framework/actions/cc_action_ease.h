// An interval action that runs another one over the same duration with
// its progress reshaped: the inner action is started, updated and stopped
// by the ease, never stepped. The plain ease passes the progress on as it
// is; its subclasses bend it.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCActionEase : public CCActionInterval {
 public:
  CCActionEase() = default;
  // Releases the inner action.
  ~CCActionEase() override;

  // Null for a null action.
  static CCActionEase* create(CCActionInterval* action);
  // The inner action's duration.
  bool initWithAction(CCActionInterval* action);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void stop() override;
  void update(float progress) override;
  // The inner action reversed; null when it has none.
  CCFiniteTimeAction* reverse() const override;

  CCActionInterval* getInnerAction() const { return inner_; }

 protected:
  template <class Ease>
  static Ease* createOf(CCActionInterval* action) {
    if (!action) return nullptr;
    auto* ease = new Ease;
    ease->initWithAction(action);
    return ccAutoreleased(ease);
  }
  // A new ease of that class over a copy of the inner action.
  template <class Ease>
  Ease* duplicateOf() const {
    auto* inner = static_cast<CCActionInterval*>(inner_->duplicate());
    auto* copy = tagged(new Ease);
    copy->initWithAction(inner);
    inner->release();
    return copy;
  }
  // The inner action reversed, autoreleased; null when it has no reverse.
  CCActionInterval* reversedInner() const;

 private:
  CCActionInterval* inner_ = nullptr;
};

}  // namespace scene2d
