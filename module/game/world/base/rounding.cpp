/*
 * Rounds to a step of 1/factor, halves upward, in float through QkRoundHalfUp or in double through
 * floor.
 */
#include "module/game/world/base/rounding.h"

#include <cmath>

#include "module/engine/qkcrt/qkcrt.h"

float roundToFraction(float value, float factor) { return QkRoundHalfUp(value * factor) / factor; }

// For example, 0.125 at factor 100 gives floor(13.0) / 100 = 0.13, and -0.125 gives floor(-12.0) /
// 100 = -0.12.
double roundToFractionD(double value, double factor) { return std::floor(value * factor + 0.5) / factor; }
