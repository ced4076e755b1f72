// The per-thread error state and the device state slot it is tied to.
#include <atomic>
#include <cstdint>

#include "host/core/error/error.h"
#include "host/core/error/thread_slot.h"

namespace {

std::atomic<uint32_t> g_slotGeneration{0};  // 0: slot not allocated
uint32_t g_lastGeneration = 0;               // touched by the device core's start/stop only

void freeErrorState(qvoThreadDeviceState* state) { delete state; }

thread_local qvoThreadSlotBlock<qvoThreadDeviceState, freeErrorState> t_state;

}  // namespace

uint32_t qvoDeviceStateSlotGeneration() { return g_slotGeneration.load(std::memory_order_acquire); }

void qvoDeviceStateSlotAlloc() {
  if (g_slotGeneration.load(std::memory_order_acquire) != 0) return;
  if (++g_lastGeneration == 0) ++g_lastGeneration;
  g_slotGeneration.store(g_lastGeneration, std::memory_order_release);
}

void qvoDeviceStateSlotFree() { g_slotGeneration.store(0, std::memory_order_release); }

qvoThreadDeviceState* qvoDeviceThreadState() { return t_state.get(); }

// Zeroed: recording counter 0, no current API function, empty texts.
int qvoErrorThreadInit() { return t_state.make(); }

void qvoErrorThreadTerminate() { t_state.drop(); }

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
