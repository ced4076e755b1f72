/*
 * The base action does nothing by itself: it is done at once, copies with its tag, and records and
 * clears its target.
 */
#include "module/framework/action_manager/cc_action.h"

namespace scene2d {

CCObject* CCAction::duplicate() const { return tagged(new CCAction); }

void CCAction::update(float) {}

bool CCAction::isDone() const { return true; }

void CCAction::startWithTarget(CCObject* target) { firstTarget_ = target_ = target; }

void CCAction::stop() { target_ = nullptr; }

void CCAction::step(float) {}

}  // namespace scene2d
