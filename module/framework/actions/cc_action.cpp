/*
 * Base action: update and step do nothing, and it counts as done at once. A start sets both the
 * first and the current target, and a stop clears only the current one.
 */
#include "module/framework/actions/cc_action.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCObject* CCAction::duplicate() const { return tagged(new CCAction); }

void CCAction::update(float) {}

bool CCAction::isDone() const { return true; }

void CCAction::startWithTarget(CCObject* target) { firstTarget_ = target_ = target; }

void CCAction::stop() { target_ = nullptr; }

void CCAction::step(float) {}

CCNode* CCAction::getTargetNode() const { return static_cast<CCNode*>(target_); }

}  // namespace scene2d
