/*
 * Scales the target node toward fixed end scales. startWithTarget reads the current scales and
 * stores the distances to the ends, and update interpolates linearly between them by progress.
 */
#include "module/framework/actions/cc_scale_to.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCScaleTo* CCScaleTo::create(float duration, float scale) {
  auto* action = new CCScaleTo;
  action->initWithDuration(duration, scale, scale);
  return ccAutoreleased(action);
}

bool CCScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  CCActionInterval::initWithDuration(duration);
  endX_ = scaleX;
  endY_ = scaleY;
  return true;
}

CCObject* CCScaleTo::duplicate() const {
  auto* copy = tagged(new CCScaleTo);
  copy->initWithDuration(getDuration(), endX_, endY_);
  return copy;
}

void CCScaleTo::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  startX_ = getTargetNode()->getScaleX();
  startY_ = getTargetNode()->getScaleY();
  // Example: going from scale 2 to an end of 0.5, deltaX_ is −1.5, so progress 0.5 gives 1.25.
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void CCScaleTo::update(float progress) {
  CCNode* node = getTargetNode();
  if (!node) return;
  node->setScaleX(startX_ + deltaX_ * progress);
  node->setScaleY(startY_ + deltaY_ * progress);
}

}  // namespace scene2d
