/*
 * Detaches the target node from its parent, with clean-up, during startWithTarget. The per-frame
 * update is left empty, so starting the action does all its work.
 */
#include "module/framework/actions/cc_remove_from_parent.h"

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCRemoveFromParent* CCRemoveFromParent::create() { return ccAutoreleased(new CCRemoveFromParent); }

CCObject* CCRemoveFromParent::duplicate() const { return tagged(new CCRemoveFromParent); }

void CCRemoveFromParent::startWithTarget(CCObject* target) {
  CCActionInstant::startWithTarget(target);
  getTargetNode()->removeFromParentCleanup(true);
}

void CCRemoveFromParent::update(float) {}

}  // namespace scene2d
