/*
 * An instant action that makes the target node visible in update. Its reverse is a new hide
 * action.
 */
#include "module/framework/actions/cc_show.h"

#include "module/framework/actions/cc_hide.h"
#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCShow* CCShow::create() { return ccAutoreleased(new CCShow); }

CCObject* CCShow::duplicate() const { return tagged(new CCShow); }

void CCShow::update(float) { getTargetNode()->setVisible(true); }

CCFiniteTimeAction* CCShow::reverse() const { return CCHide::create(); }

}  // namespace scene2d
