/*
 * Turns a descriptor into its table slot and back, allocating slots in rotation from a per-table
 * counter and rejecting any slot not in use.
 */
#include "host/core/thread/locks/descriptor_slots.h"

#include "host/core/boot/api_lock.h"
#include "host/core/device/error.h"
#include "host/core/util/descriptor_index.h"

int qvoSlotAllocate(uint8_t* states, int count, uint32_t* counter) {
  // Searching starts at counter mod count and wraps around: with counter 9 and count 8 the slots
  // are tried in the order 1 through 7, then 0.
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
  // A slot that is closing also yields -1, so new calls cannot reach it.
  if (slot < 0 || states[slot] != QVO_SLOT_IN_USE) return -1;
  return slot;
}

void qvoDescriptorReportInvalid(int32_t errorId, const char* typeName, int32_t descriptor) {
  qvoErrorSetDetail("Invalid %s descriptor %#x", typeName, unsigned(descriptor));
  // Extension error slots are shared by all threads; calls that come in
  // without the API lock still record under it.
  qvoApiLock();
  qvoErrorSet(errorId, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
  qvoApiUnlock();
}
