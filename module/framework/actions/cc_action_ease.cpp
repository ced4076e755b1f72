/*
 * Ease over an inner interval action: the ease takes the inner duration and retains the inner
 * action. It forwards start, stop and update to the inner action, while its own inherited step
 * does the timing.
 */
#include "module/framework/actions/cc_action_ease.h"

namespace scene2d {

CCActionEase::~CCActionEase() {
  if (inner_) inner_->release();
}

CCActionEase* CCActionEase::create(CCActionInterval* action) { return createOf<CCActionEase>(action); }

bool CCActionEase::initWithAction(CCActionInterval* action) {
  if (!action) return false;
  initWithDuration(action->getDuration());
  // The new action is retained before the old one is released, so initialising again with the same
  // action keeps it alive.
  action->retain();
  if (inner_) inner_->release();
  inner_ = action;
  return true;
}

CCObject* CCActionEase::duplicate() const { return duplicateOf<CCActionEase>(); }

void CCActionEase::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void CCActionEase::stop() {
  inner_->stop();
  CCActionInterval::stop();
}

void CCActionEase::update(float progress) { inner_->update(progress); }

CCActionInterval* CCActionEase::reversedInner() const { return dynamic_cast<CCActionInterval*>(inner_->reverse()); }

// A null reversed inner makes create return null, so an ease over a scale has no reverse.
CCFiniteTimeAction* CCActionEase::reverse() const { return create(reversedInner()); }

}  // namespace scene2d
