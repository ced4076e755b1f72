/*
 * An instant action that calls a member function on an object it retains. create and duplicate set
 * that object through initWithTarget, and update calls execute, which does nothing unless both the
 * selector and the object are set.
 */
#include "module/framework/actions/cc_call_func.h"

namespace scene2d {

CCCallFunc::~CCCallFunc() {
  if (selectorTarget_) selectorTarget_->release();
}

CCCallFunc* CCCallFunc::create(CCObject* target, ccCallFuncSelector selector) {
  auto* action = new CCCallFunc;
  action->initWithTarget(target);
  action->selector_ = selector;
  return ccAutoreleased(action);
}

CCObject* CCCallFunc::duplicate() const {
  auto* copy = tagged(new CCCallFunc);
  copy->initWithTarget(selectorTarget_);
  copy->selector_ = selector_;
  return copy;
}

bool CCCallFunc::initWithTarget(CCObject* target) {
  // The new target is retained before the old one is released, so passing the current target again
  // never drops it.
  if (target) target->retain();
  if (selectorTarget_) selectorTarget_->release();
  selectorTarget_ = target;
  return true;
}

void CCCallFunc::update(float) { execute(); }

void CCCallFunc::execute() {
  if (selector_ && selectorTarget_) (selectorTarget_->*selector_)();
}

}  // namespace scene2d
