/*
 * Moves the target node by an offset in proportion to progress, starting from where it stood at
 * the start. Each update first shifts that start point by however far the node moved since the
 * action last placed it, so moves made by others are added in. The reverse moves by the opposite
 * offset.
 */
#include "module/framework/actions/cc_move_by.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& offset) {
  auto* action = new CCMoveBy;
  action->initWithDuration(duration, offset);
  return ccAutoreleased(action);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& offset) {
  CCActionInterval::initWithDuration(duration);
  offset_ = offset;
  return true;
}

CCObject* CCMoveBy::duplicate() const {
  auto* copy = tagged(new CCMoveBy);
  copy->initWithDuration(getDuration(), offset_);
  return copy;
}

void CCMoveBy::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  start_ = previous_ = getTargetNode()->getPosition();
}

void CCMoveBy::update(float progress) {
  CCNode* node = getTargetNode();
  if (!node) return;
  const CCPoint& current = node->getPosition();
  // Example: start (0,0) and offset (10,0). At 0.5 the node is placed at (5,0). If something else
  // then moves it to (5,3), the next update shifts start to (0,3), so progress 1 places the node
  // at (10,3).
  start_ = CCPoint(start_.x + current.x - previous_.x, start_.y + current.y - previous_.y);
  const CCPoint moved(start_.x + offset_.x * progress, start_.y + offset_.y * progress);
  node->setPosition(moved);
  previous_ = moved;
}

CCFiniteTimeAction* CCMoveBy::reverse() const {
  return create(getDuration(), CCPoint(-offset_.x, -offset_.y));
}

}  // namespace scene2d
