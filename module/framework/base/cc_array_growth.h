// The capacity rule the framework's plain arrays share: doubling, with a
// count that no longer fits 32 bits treated as running out of memory.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_memory.h"

namespace scene2d {

inline uint32_t ccDoubledCapacity(uint32_t capacity) {
  if (capacity > 0x7FFFFFFFu) ccOutOfMemory("array capacity");
  return capacity * 2;
}

// The capacity, doubled as often as needed, that holds count + extra.
inline uint32_t ccCapacityFor(uint32_t count, uint32_t extra, uint32_t capacity) {
  const uint64_t needed = uint64_t(count) + extra;
  if (needed > 0xFFFFFFFFu) ccOutOfMemory("array capacity");
  while (capacity < needed) capacity = ccDoubledCapacity(capacity);
  return capacity;
}

}  // namespace scene2d
