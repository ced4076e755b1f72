/*
 * A move to a fixed point, built on CCMoveBy. Init stores the end point with a zero offset, and
 * startWithTarget sets the offset from the node's position at that moment, so each run covers just
 * the distance left to the end.
 */
#include "module/framework/actions/cc_move_to.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
  auto* action = new CCMoveTo;
  action->initWithDuration(duration, position);
  return ccAutoreleased(action);
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position) {
  // The zero offset is a placeholder that startWithTarget replaces.
  CCMoveBy::initWithDuration(duration, CCPointZero);
  end_ = position;
  return true;
}

CCObject* CCMoveTo::duplicate() const {
  auto* copy = tagged(new CCMoveTo);
  // The copy takes the end point, not the offset, so its offset is worked out again when it
  // starts.
  copy->initWithDuration(getDuration(), end_);
  return copy;
}

void CCMoveTo::startWithTarget(CCObject* target) {
  CCMoveBy::startWithTarget(target);
  const CCPoint& from = getTargetNode()->getPosition();
  // Example: a node at (2,3) with end (10,3) gets offset (8,0).
  setOffset(CCPoint(end_.x - from.x, end_.y - from.y));
}

}  // namespace scene2d
