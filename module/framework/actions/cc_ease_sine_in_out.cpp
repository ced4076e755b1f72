/*
 * Passes the inner action a progress eased at both ends along half a cosine wave. Its reverse is
 * the same ease over the inner action reversed.
 */
#include "module/framework/actions/cc_ease_sine_in_out.h"

#include <cmath>

namespace scene2d {
namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* action) { return createOf<CCEaseSineInOut>(action); }

CCObject* CCEaseSineInOut::duplicate() const { return duplicateOf<CCEaseSineInOut>(); }

// Progress 0, 0.5 and 1 map to 0, 0.5 and 1. At 0.25 the inner action gets about 0.15.
void CCEaseSineInOut::update(float progress) { getInnerAction()->update(-0.5f * (std::cos(kPi * progress) - 1.0f)); }

CCFiniteTimeAction* CCEaseSineInOut::reverse() const { return create(reversedInner()); }

}  // namespace scene2d
