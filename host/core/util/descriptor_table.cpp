/*
 * Hands out table slots round-robin from a counter and maps descriptors back to slots in use.
 */
#include "host/core/util/descriptor_table.h"

int qvoSlotAllocate(uint8_t* states, int count, uint32_t* counter) {
  // With count 32 and counter 33, the search starts at slot 1.
  const int start = int(*counter % uint32_t(count));
  for (int step = 0; step < count; ++step) {
    const int slot = (start + step) % count;
    if (states[slot] != QVO_SLOT_FREE) continue;
    states[slot] = QVO_SLOT_IN_USE;
    ++*counter;
    return slot;
  }
  return -1;
}

int qvoSlotOfDescriptor(int32_t descriptor, int32_t base, const uint8_t* states, int count) {
  const int slot = qvoDescriptorIndex(descriptor, base, count);
  // A CLOSING slot gives -1, like a free one.
  if (slot < 0 || states[slot] != QVO_SLOT_IN_USE) return -1;
  return slot;
}
