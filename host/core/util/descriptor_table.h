// Descriptors handed to the game are a base plus a table slot, valid while
// the slot is in use: files 1000-1031, sockets 3000-3031, threads
// 4000-4127, locks 5000-9095, semaphores 6000-10095. Every table allocates
// and checks its descriptors with these helpers, so all behave the same.
//
// A descriptor comes from the game and may be any value at all, INT_MIN
// included: it is compared with the table's range before anything is
// subtracted, and the distance is taken in 64 bits, so no arithmetic on it
// can overflow.
#pragma once

#include <cstdint>

enum qvoSlotState : uint8_t {
  QVO_SLOT_FREE = 0,
  QVO_SLOT_IN_USE = 1,
  // Closed by its descriptor but still used by a call waiting on it; free
  // once that call is done.
  QVO_SLOT_CLOSING = 2,
};

// The table index of `descriptor` in a table of `count` entries whose
// first descriptor is `base`; -1 when it lies outside.
constexpr int qvoDescriptorIndex(int32_t descriptor, int32_t base, int32_t count) {
  if (descriptor < base || int64_t(descriptor) - base >= count) return -1;
  return int(int64_t(descriptor) - base);
}

// The first free slot found stepping forward (wrapping) from counter mod
// count; it is marked in use and the counter raised. -1 when none is free.
int qvoSlotAllocate(uint8_t* states, int count, uint32_t* counter);

// The slot of `descriptor` when it is in use, else -1.
int qvoSlotOfDescriptor(int32_t descriptor, int32_t base, const uint8_t* states, int count);
