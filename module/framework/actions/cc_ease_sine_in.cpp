/*
 * Passes the inner action an eased progress of 1 − cos(t·kEaseSineHalfPi). Its reverse is a
 * sine-out ease over the inner action reversed.
 */
#include "module/framework/actions/cc_ease_sine_in.h"

#include <cmath>

#include "module/framework/actions/cc_ease_sine_out.h"
#include "module/framework/actions/ease_sine_angle.h"

namespace scene2d {

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* action) { return createOf<CCEaseSineIn>(action); }

CCObject* CCEaseSineIn::duplicate() const { return duplicateOf<CCEaseSineIn>(); }

// Progress 0 and 1 map to 0 and 1. At 0.5 the inner action gets about 0.29, so it starts slowly.
void CCEaseSineIn::update(float progress) { getInnerAction()->update(1.0f - std::cos(progress * kEaseSineHalfPi)); }

CCFiniteTimeAction* CCEaseSineIn::reverse() const { return CCEaseSineOut::create(reversedInner()); }

}  // namespace scene2d
