// Random values the level code shares, drawn from the C library's rand
// (0..32767), so that a seeded run repeats.
#pragma once

#include <cstdint>
#include <string>

// A value from min(a, b) to max(a, b), both bounds included: lo + r /
// (32767 / (hi - lo)). One draw, also for equal bounds.
float randomFloat(float a, float b);
// n characters of [a-zA-Z0-9], one draw each.
std::string randomAlnumString(int32_t n);
