// Descriptors handed to the game are a base plus a table index. A
// descriptor comes from the game and may be any value at all, INT_MIN
// included: it is compared with the table's range before anything is
// subtracted, and the distance is taken in 64 bits, so no arithmetic on it
// can overflow.
#pragma once

#include <cstdint>

// The table index of `descriptor` in a table of `count` entries whose
// first descriptor is `base`; -1 when it lies outside.
constexpr int qvoDescriptorIndex(int32_t descriptor, int32_t base, int32_t count) {
  if (descriptor < base || int64_t(descriptor) - base >= count) return -1;
  return int(int64_t(descriptor) - base);
}
