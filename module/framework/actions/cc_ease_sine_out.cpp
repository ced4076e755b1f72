#include "module/framework/actions/cc_ease_sine_out.h"

#include <cmath>

#include "module/framework/actions/cc_ease_sine_in.h"

namespace scene2d {
namespace {

constexpr float kHalfPi = 1.57079633f;

}  // namespace

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* action) { return createOf<CCEaseSineOut>(action); }

CCObject* CCEaseSineOut::duplicate() const { return duplicateOf<CCEaseSineOut>(); }

void CCEaseSineOut::update(float progress) { getInnerAction()->update(std::sin(progress * kHalfPi)); }

CCFiniteTimeAction* CCEaseSineOut::reverse() const { return CCEaseSineIn::create(reversedInner()); }

}  // namespace scene2d
