// Internals shared by the files of the device API.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/core/device/device_core.h"

struct qvoThreadYieldState;
struct qvoDeviceWaitPlatform;

// Fields of the device block that the OS thread and application threads
// share without the API lock.
template <typename T>
T qvoDeviceShared(T& field) {
  return std::atomic_ref<T>(field).load();
}
template <typename T>
void qvoDeviceShare(T& field, T value) {
  std::atomic_ref<T>(field).store(value);
}

// The clock and the sleep the yield uses: the real ones, the ms clock and
// the semaphore wait, unless a test put its own in.
extern const qvoDeviceWaitPlatform qvoDeviceRealWaitPlatform;
const qvoDeviceWaitPlatform*& qvoDeviceWaitPlatformInUse();

// The yield's clock, the wait platform's.
uint64_t qvoDeviceNow();
// The calling thread's wake semaphore, made on first use; null without
// device state or memory.
qvoSemaphore* qvoDeviceWakeSemaphore(qvoThreadYieldState* state);
// Sleeps on the wake semaphore without limit, with the API lock released
// and the thread marked suspended.
void qvoDeviceSleepOnWakeForever(qvoThreadYieldState* state);
// The same until the yield's clock reads `untilMs`.
void qvoDeviceSleepOnWakeUntil(qvoThreadYieldState* state, uint64_t untilMs);
bool qvoDeviceCoreRunning();
// Invokes the calling thread's callbacks of (device, id) now, without data.
void qvoDeviceInvokeNow(int32_t device, int32_t id);
