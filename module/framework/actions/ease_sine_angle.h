// The angle the sine eases in and out sweep over their duration.
#pragma once

namespace scene2d {

// A quarter turn, in radians.
inline constexpr float kEaseSineHalfPi = 1.57079633f;

}  // namespace scene2d
