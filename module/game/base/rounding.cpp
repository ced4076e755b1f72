/*
 * Rounding to a fixed fraction in float and double, plus conversions to int32 that saturate
 * instead of overflowing.
 */
#include "module/game/base/rounding.h"

#include <algorithm>
#include <cmath>

#include "module/engine/qkcrt/qkcrt.h"

float roundToFraction(float value, float factor) { return QkRoundHalfUp(value * factor) / factor; }

double roundToFractionD(double value, double factor) { return std::floor(value * factor + 0.5) / factor; }

int32_t truncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  // For example, -3e9 gives INT32_MIN, and both 3e9 and 2147483647.5 give INT32_MAX.
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int32_t(value);
}

int32_t saturateToInt32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The sum is taken in 64 bits and cannot overflow: INT32_MAX + 1 is 2147483648, clamped back to
// INT32_MAX.
int32_t saturatedAdd(int32_t value, int32_t delta) { return saturateToInt32(int64_t(value) + delta); }
