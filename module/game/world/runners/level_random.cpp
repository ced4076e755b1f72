/*
 * Draws random floats and alphanumeric strings from qkcrt::rand.
 */
#include "module/game/world/runners/level_random.h"

#include <algorithm>

#include "module/engine/qkcrt/qkcrt.h"

float randomFloat(float a, float b) {
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  // The value is drawn before the equal-bounds check, so every call uses exactly one draw.
  // Example: a=4, b=2, r=16383 gives 2 + 16383/16383.5 ≈ 3.0, and r=32767 gives exactly hi.
  const int r = qkcrt::rand();
  const float span = hi - lo;
  if (span == 0.0f) return lo;
  return float(lo + r / (32767.0 / span));
}

std::string randomAlnumString(int32_t n) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  // The alphabet has 62 letters and digits; an n of zero or less yields an empty string.
  for (int32_t i = 0; i < n; ++i) text += kAlphabet[qkcrt::rand() % 62];
  return text;
}
