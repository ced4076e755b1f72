// Descriptors handed to the game are a base plus a table slot, valid while
// the slot is in use. The thread, lock and semaphore tables allocate and
// check theirs with these helpers, so every table behaves the same way.
#pragma once

#include <cstdint>

enum qvoSlotState : uint8_t {
  QVO_SLOT_FREE = 0,
  QVO_SLOT_IN_USE = 1,
  // Closed by its descriptor but still used by a call waiting on it; free
  // once that call is done.
  QVO_SLOT_CLOSING = 2,
};

// The first free slot found stepping forward (wrapping) from counter mod
// count; it is marked in use and the counter raised. -1 when none is free.
int qvoSlotAllocate(uint8_t* states, int count, uint32_t* counter);

// The slot of `descriptor` when it is in use, else -1.
int qvoSlotOfDescriptor(int32_t descriptor, int32_t base, const uint8_t* states, int count);

// Records "Invalid <typeName> descriptor %#x" as error 1 with severity 2
// under `errorId`.
void qvoDescriptorReportInvalid(int32_t errorId, const char* typeName, int32_t descriptor);
