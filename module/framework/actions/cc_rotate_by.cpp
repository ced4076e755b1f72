/*
 * Rotates the target node's X and Y rotations by fixed angles from the values read at start, so
 * the result is relative to wherever the node was then. Update interpolates linearly by progress.
 */
#include "module/framework/actions/cc_rotate_by.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCRotateBy* CCRotateBy::create(float duration, float angle) { return createXY(duration, angle, angle); }

CCRotateBy* CCRotateBy::createXY(float duration, float angleX, float angleY) {
  auto* action = new CCRotateBy;
  action->initWithDuration(duration, angleX, angleY);
  return ccAutoreleased(action);
}

bool CCRotateBy::initWithDuration(float duration, float angleX, float angleY) {
  CCActionInterval::initWithDuration(duration);
  angleX_ = angleX;
  angleY_ = angleY;
  return true;
}

CCObject* CCRotateBy::duplicate() const {
  auto* copy = tagged(new CCRotateBy);
  copy->initWithDuration(getDuration(), angleX_, angleY_);
  return copy;
}

void CCRotateBy::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  startX_ = getTargetNode()->getRotationX();
  startY_ = getTargetNode()->getRotationY();
}

void CCRotateBy::update(float progress) {
  CCNode* node = getTargetNode();
  if (!node) return;
  // At progress 0.5, a node that started at 30 with angleX_ 90 is set to 75.
  node->setRotationX(startX_ + angleX_ * progress);
  node->setRotationY(startY_ + angleY_ * progress);
}

// The reversed angles are also applied from the node's rotation at the reverse's own start.
CCFiniteTimeAction* CCRotateBy::reverse() const { return createXY(getDuration(), -angleX_, -angleY_); }

}  // namespace scene2d
