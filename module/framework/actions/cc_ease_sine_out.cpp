/*
 * Passes the inner action an eased progress of sin(t·kEaseSineHalfPi). Its reverse is a sine-in
 * ease over the inner action reversed.
 */
#include "module/framework/actions/cc_ease_sine_out.h"

#include <cmath>

#include "module/framework/actions/cc_ease_sine_in.h"
#include "module/framework/actions/ease_sine_angle.h"

namespace scene2d {

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* action) { return createOf<CCEaseSineOut>(action); }

CCObject* CCEaseSineOut::duplicate() const { return duplicateOf<CCEaseSineOut>(); }

// Progress 0 and 1 map to 0 and 1. At 0.5 the inner action gets about 0.71, so most of the change
// comes early.
void CCEaseSineOut::update(float progress) { getInnerAction()->update(std::sin(progress * kEaseSineHalfPi)); }

CCFiniteTimeAction* CCEaseSineOut::reverse() const { return CCEaseSineIn::create(reversedInner()); }

}  // namespace scene2d
