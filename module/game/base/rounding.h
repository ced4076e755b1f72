// Rounding to a fixed fraction, halves going up (toward +infinity), so
// that positions written by the physics and the runners are the same on
// every machine.
#pragma once

#include <cstdint>

// QkRoundHalfUp(value * factor) / factor, all in float.
float roundToFraction(float value, float factor);
// floor(value * factor + 0.5) / factor.
double roundToFractionD(double value, double factor);

// The step of the rounding setters of the points: 1e-7.
constexpr double kPointRounding = 10000000.0;

// The value narrowed to float precision, as a double. g++ 12 at -O2 drops
// a double -> float -> double round trip when its SLP vectorizer pairs two
// of them (an x and a y stored side by side); the empty asm makes the
// float a value it cannot see through.
inline double narrowToFloat(double value) {
  float narrowed = float(value);
  __asm__("" : "+x"(narrowed));
  return narrowed;
}

// Truncated toward zero, saturated to the 32-bit range; NaN gives 0. The
// plain conversion is undefined outside that range, and key codes and
// counts come from data files.
int32_t truncateToInt32(double value);
// The 32-bit value nearest: sums of 32-bit totals stop at the limits
// rather than wrapping.
int32_t saturateToInt32(int64_t value);
// value + delta, saturated the same way.
int32_t saturatedAdd(int32_t value, int32_t delta);
