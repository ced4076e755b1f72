// Colours: three or four bytes (0-255 each), or four floats (0-1 each).
#pragma once

#include <cstdint>

namespace scene2d {

struct ccColor3B {
  uint8_t r, g, b;

  constexpr bool equals(const ccColor3B& other) const { return r == other.r && g == other.g && b == other.b; }
};

// A colour with its opacity in a.
struct ccColor4B {
  uint8_t r, g, b, a;
};

struct ccColor4F {
  float r, g, b, a;
};

inline constexpr ccColor3B ccBLACK{0, 0, 0};
inline constexpr ccColor3B ccWHITE{255, 255, 255};

}  // namespace scene2d
