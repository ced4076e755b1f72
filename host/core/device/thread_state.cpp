// The per-thread device state and its TLS slot. The slot is a thread_local
// pointer tagged with the generation of the slot allocation it was stored
// under: while the slot is not allocated, or after it has been freed and
// allocated again, a stored pointer no longer counts, as a value stored in
// a freed TLS index would not.
#include <atomic>
#include <cstdint>
#include <new>

#include "host/core/device/error.h"
#include "host/core/thread/locks/semaphore.h"

namespace {

std::atomic<uint32_t> g_slotGeneration{0};  // 0: slot not allocated
uint32_t g_lastGeneration = 0;               // touched by the device core's start/stop only

thread_local qvoThreadDeviceState* t_state = nullptr;
thread_local uint32_t t_generation = 0;

void freeOwnState() {
  // The yield makes the wake semaphore when it first waits.
  if (t_state) qvoSemClose(t_state->wakeSemaphore);
  delete t_state;
  t_state = nullptr;
  t_generation = 0;
}

}  // namespace

void qvoDeviceStateSlotAlloc() {
  if (g_slotGeneration.load(std::memory_order_acquire) != 0) return;
  if (++g_lastGeneration == 0) ++g_lastGeneration;
  g_slotGeneration.store(g_lastGeneration, std::memory_order_release);
}

void qvoDeviceStateSlotFree() { g_slotGeneration.store(0, std::memory_order_release); }

qvoThreadDeviceState* qvoDeviceThreadState() {
  if (!t_state) return nullptr;
  const uint32_t generation = g_slotGeneration.load(std::memory_order_acquire);
  return generation != 0 && generation == t_generation ? t_state : nullptr;
}

// 0 on success, as the host's other starts; 1 without a slot or memory.
int qvoDeviceThreadInit() {
  const uint32_t generation = g_slotGeneration.load(std::memory_order_acquire);
  if (generation == 0) return 1;
  if (t_state && t_generation == generation) return 0;
  freeOwnState();  // left over from an earlier slot
  // Zeroed: recording counter 0, no current API function, empty texts.
  t_state = new (std::nothrow) qvoThreadDeviceState{};
  if (!t_state) return 1;
  t_generation = generation;
  return 0;
}

// The state is this thread's own allocation even when the slot is gone, so
// it is freed in any case.
void qvoDeviceThreadTerminate() { freeOwnState(); }

void qvoErrorRecordingRaise() {
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) ++state->recordingCounter;
}

void qvoErrorRecordingLower() {
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) --state->recordingCounter;
}

void qvoErrorSuspend() {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!state) return;
  --state->recordingCounter;
  ++state->internalCallDepth;
}

void qvoErrorResume() {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!state) return;
  ++state->recordingCounter;
  // An unmatched resume must not wrap the depth to 255 (internal for good).
  if (state->internalCallDepth) --state->internalCallDepth;
}
