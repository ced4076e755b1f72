/*
 * A do-nothing action: update and step ignore their input, isDone always reports true, and reverse
 * returns a new instance.
 */
#include "module/framework/actions/extra_action.h"

namespace scene2d {

ExtraAction* ExtraAction::create() { return ccAutoreleased(new ExtraAction); }

CCObject* ExtraAction::duplicate() const { return tagged(new ExtraAction); }

void ExtraAction::update(float) {}

bool ExtraAction::isDone() const { return true; }

void ExtraAction::step(float) {}

CCFiniteTimeAction* ExtraAction::reverse() const { return create(); }

}  // namespace scene2d
