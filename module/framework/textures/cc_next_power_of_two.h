// Power-of-two sizes of textures.
#pragma once

#include <cstdint>

namespace scene2d {

// The smallest power of two not below x, for x from 1 to 2^31; 0 gives 0.
constexpr uint32_t ccNextPowerOfTwo(uint32_t x) {
  --x;
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x + 1;
}

}  // namespace scene2d
