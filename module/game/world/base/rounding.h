// Rounding to a fixed fraction, halves going up (toward +infinity), so
// that positions written by the physics and the runners are the same on
// every machine.
#pragma once

// QkRoundHalfUp(value * factor) / factor, all in float.
float roundToFraction(float value, float factor);
// floor(value * factor + 0.5) / factor.
double roundToFractionD(double value, double factor);

// The step of the rounding setters of the points: 1e-7.
constexpr double kPointRounding = 10000000.0;
