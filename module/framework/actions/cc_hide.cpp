/*
 * An instant action that makes its target node invisible when updated. Its reverse is a show, and
 * its copy carries only the tag.
 */
#include "module/framework/actions/cc_hide.h"

#include "module/framework/actions/cc_show.h"
#include "module/framework/nodes/cc_node.h"

namespace scene2d {

CCHide* CCHide::create() { return ccAutoreleased(new CCHide); }

CCObject* CCHide::duplicate() const { return tagged(new CCHide); }

// Needs a node target, since the result of getTargetNode is used without a check.
void CCHide::update(float) { getTargetNode()->setVisible(false); }

CCFiniteTimeAction* CCHide::reverse() const { return CCShow::create(); }

}  // namespace scene2d
