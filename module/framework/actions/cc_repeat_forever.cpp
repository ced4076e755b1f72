/*
 * Drives an interval action again and again by stepping it directly rather than through update.
 * Each time it finishes, the time by which it overran its end is carried into a fresh start, so no
 * frame time is lost between passes. It holds one reference to the inner action, taken in init and
 * dropped when replaced or in the destructor.
 */
#include "module/framework/actions/cc_repeat_forever.h"

namespace scene2d {

CCRepeatForever::~CCRepeatForever() {
  if (inner_) inner_->release();
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* action) {
  auto* repeat = new CCRepeatForever;
  if (!repeat->initWithAction(action)) {
    repeat->release();
    return nullptr;
  }
  return ccAutoreleased(repeat);
}

bool CCRepeatForever::initWithAction(CCActionInterval* action) {
  if (!action) return false;
  action->retain();
  if (inner_) inner_->release();
  inner_ = action;
  return true;
}

CCObject* CCRepeatForever::duplicate() const {
  auto* inner = static_cast<CCActionInterval*>(inner_->duplicate());
  auto* copy = tagged(new CCRepeatForever);
  copy->initWithAction(inner);
  inner->release();
  return copy;
}

void CCRepeatForever::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void CCRepeatForever::step(float dt) {
  inner_->step(dt);
  if (!inner_->isDone()) return;
  // Example: a 1 s action stepped to 1.25 s elapsed carries 0.25 s into the next pass.
  const float carry = inner_->getElapsed() - inner_->getDuration();
  inner_->startWithTarget(getTarget());
  inner_->step(0.0f);  // the new pass's progress-0 frame
  inner_->step(carry);
}

bool CCRepeatForever::isDone() const { return false; }

void CCRepeatForever::update(float) {}

CCFiniteTimeAction* CCRepeatForever::reverse() const {
  auto* inner = dynamic_cast<CCActionInterval*>(inner_->reverse());
  return inner ? create(inner) : nullptr;
}

}  // namespace scene2d
