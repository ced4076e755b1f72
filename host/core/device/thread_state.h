// The device's per-thread state: the error state (host/core/error) and the
// device API's yield state beside it, made at the thread core's attach and
// freed at its detach, under the device state slot.
#pragma once

#include <cstdint>

struct qvoSemaphore;

// The yield state of the device API, for one application thread. Other
// threads read and write some of it (an end-yield mark, a wake-up), so
// those fields are shared atomically.
struct qvoThreadYieldState {
  uint8_t unyield;
  uint8_t waitForEventNesting;
  uint8_t mediaCall;
  uint8_t pauseHandling;
  uint8_t waitingInPause;
  uint8_t inYield;
  qvoSemaphore* wakeSemaphore;  // made by the yield when it first waits
};

// Creates the calling thread's error and yield state: 0, or 1 without a
// slot or memory (and then neither).
int qvoDeviceThreadInit();
// Frees both.
void qvoDeviceThreadTerminate();
// The calling thread's yield state; null without state.
qvoThreadYieldState* qvoDeviceYieldState();
