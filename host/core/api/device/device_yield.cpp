// The main-loop yield and the waits built on it. The game's frame loop
// calls qvoDeviceYield every frame with the API lock held; only there do
// the thread's queued callback events run, its due timers fire and the
// devices do their per-tick work. The lock is let go only while the thread
// sleeps on its wake semaphore or is parked.
#include <algorithm>
#include <ctime>

#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_api_internal.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timers.h"

namespace {

uint64_t realNow() { return qvoTimerGetMs(); }


bool cancelled(qvoThreadRecord* record) { return qvoDeviceShared(record->cancelled) != 0; }

void setUnyield(qvoThreadYieldState* state) {
  if (state) qvoDeviceShare(state->unyield, uint8_t{1});
}

bool unyieldSet(qvoThreadYieldState* state) { return qvoDeviceShared(state->unyield) != 0; }

// Milliseconds until the thread's next timer; Timer being off is no error
// of the game's, so nothing is recorded for it.
int32_t nextTimerDue(uint64_t now) {
  if (!qvoSubsystemIsActive(QVO_SUBSYSTEM_TIMER)) return QVO_DEVICE_WAIT_FOREVER;
  const int32_t due = qvoTimerNextDue(int64_t(now));
  return due < 0 ? QVO_DEVICE_WAIT_FOREVER : due;
}

void fireTimers(uint64_t now) { qvoTimerFireDue(int64_t(now)); }

void processQueue(qvoThreadYieldState* state) {
  if (state) qvoCallbacksProcessQueue();
}

// Steps of the yield that meet a pending pause or a suspend request of the
// thread core: the check-only yield and every wait.
void handlePauseAndPark() {
  if (qvoDevicePausePending()) qvoDeviceHandlePause();
  qvoThreadParkIfRequested(true);
}

// The check of a thread without device state, or of a check-only call.
uint64_t threadCheck(uint64_t now, qvoThreadYieldState* state) {
  qvoThreadRecord* record = qvoThreadGetCurrent();
  if (!record) return now;
  if (cancelled(record)) {
    setUnyield(state);
    return now;
  }
  handlePauseAndPark();
  return now;
}

// One pass of the devices, the timers and the queue.
uint64_t runPass(qvoThreadYieldState* state) {
  processQueue(state);
  const uint64_t now = qvoDeviceNow();
  qvoDeviceTick(now);
  fireTimers(now);
  processQueue(state);
  return now;
}

uint64_t fullYield(qvoThreadYieldState* state, int32_t ms) {
  const uint8_t wasInYield = state->inYield;
  qvoDeviceShare(state->inYield, uint8_t{1});
  // A thread waiting for an event keeps a mark that a delivery set since
  // the wait began: cleared here, that event would be lost and the thread
  // would sleep until the next one.
  if (qvoDeviceShared(state->waitForEventNesting) == 0) qvoDeviceShare(state->unyield, uint8_t{0});

  uint64_t now = runPass(state);
  const int32_t wait = qvoDeviceCheckQuitTimer(now, ms);
  if (wait == 0) {
    qvoDeviceWaitForEvent(now, 0);
    now = qvoDeviceNow();
    qvoDeviceCheckQuitTimer(now, 0);
  } else {
    int64_t elapsed = 0;
    while (!unyieldSet(state) && (elapsed < wait || wait == QVO_DEVICE_WAIT_FOREVER)) {
      int32_t t = nextTimerDue(now);
      if (wait != QVO_DEVICE_WAIT_FOREVER && int64_t(t) > wait - elapsed) t = int32_t(wait - elapsed);
      qvoDeviceWaitForEvent(now, t);
      const uint64_t time = runPass(state);
      elapsed += int64_t(time - now);
      now = time;
    }
    fireTimers(now);
    qvoDeviceCheckQuitTimer(now, wait);
  }

  qvoDeviceShare(state->inYield, wasInYield);
  qvoDeviceShare(state->unyield, uint8_t{0});
  qvoDeviceShare(qvoDeviceBlock().lastFullYieldMs, now);
  return now;
}

// A stand-in for the wake semaphore when none could be made: a plain sleep
// that still ends now and then, so that a waiting loop never spins.
void sleepPlainly(int32_t timeoutMs) {
  constexpr int32_t kSliceMs = 10;
  const int32_t ms = timeoutMs < 0 || timeoutMs > kSliceMs ? kSliceMs : timeoutMs;
  const timespec pause = {0, long(ms) * 1000000L};
  nanosleep(&pause, nullptr);
}

int waitWakeUntil(qvoSemaphore* wake, uint64_t untilMs) { return qvoSemWaitUntil(wake, qvoTimerMsAbsoluteAt(untilMs)); }

}  // namespace

const qvoDeviceWaitPlatform qvoDeviceRealWaitPlatform = {realNow, qvoSemWait, waitWakeUntil};

const qvoDeviceWaitPlatform*& qvoDeviceWaitPlatformInUse() {
  static const qvoDeviceWaitPlatform* platform = &qvoDeviceRealWaitPlatform;
  return platform;
}

uint64_t qvoDeviceNow() { return qvoDeviceWaitPlatformInUse()->now(); }

qvoSemaphore* qvoDeviceWakeSemaphore(qvoThreadYieldState* state) {
  if (!state) return nullptr;
  if (!state->wakeSemaphore) {
    qvoSemaphore* made = qvoSemCreate(0);
    // qvoThreadWake reads the field from other threads under the API lock,
    // which the caller holds.
    std::atomic_ref<qvoSemaphore*>(state->wakeSemaphore).store(made);
  }
  return state->wakeSemaphore;
}

void qvoDeviceSleepOnWakeForever(qvoThreadYieldState* state) {
  qvoSemaphore* wake = qvoDeviceWakeSemaphore(state);
  qvoThreadOutsideEngine outside;
  if (wake)
    qvoDeviceWaitPlatformInUse()->waitWake(wake, -1);
  else
    sleepPlainly(-1);
}

void qvoDeviceSleepOnWakeUntil(qvoThreadYieldState* state, uint64_t untilMs) {
  qvoSemaphore* wake = qvoDeviceWakeSemaphore(state);
  qvoThreadOutsideEngine outside;
  if (wake)
    qvoDeviceWaitPlatformInUse()->waitWakeUntil(wake, untilMs);
  else  // a moment already past sleeps not at all (a negative wait would sleep a slice)
    sleepPlainly(int32_t(std::clamp<int64_t>(int64_t(untilMs - qvoDeviceNow()), 0, INT32_MAX)));
}

uint64_t qvoDeviceYield(int32_t ms) {
  uint64_t now = qvoDeviceNow();
  qvoThreadYieldState* state = qvoDeviceYieldState();
  const bool checkOnly = ms < 0;
  if (checkOnly) ms = 0;

  if (ms < int32_t(QVO_DEVICE_FULL_YIELD_MS)) {
    qvoDeviceCoreBlock& block = qvoDeviceBlock();
    const int64_t sinceFull = int64_t(now - qvoDeviceShared(block.lastFullYieldMs));
    if (sinceFull + ms < int64_t(QVO_DEVICE_FULL_YIELD_MS)) {
      // A quick yield: the frame loop pays only for timers and its queue.
      if (checkOnly) return now;
      if (int64_t(now - qvoDeviceShared(block.lastQuickTimerMs)) >= 1) {
        qvoDeviceShare(block.lastQuickTimerMs, now);
        fireTimers(now);
      }
      processQueue(state);
      return now;
    }
    if (checkOnly) return threadCheck(now, state);
  }
  if (!state) return threadCheck(now, state);
  return fullYield(state, ms);
}

void qvoDeviceWaitForEvent(uint64_t now, int32_t waitMs) {
  qvoThreadRecord* record = qvoThreadGetCurrent();
  if (!record) return;
  qvoThreadYieldState* state = qvoDeviceYieldState();
  if (cancelled(record)) {
    setUnyield(state);
    return;
  }
  if (qvoDevicePausePending()) qvoDeviceHandlePause();
  if (waitMs != 0 && state) {
    if (waitMs == QVO_DEVICE_WAIT_FOREVER) {
      qvoDeviceSleepOnWakeForever(state);
    } else {
      // Until the clock reads now + wait: the sleep ends where the time
      // the caller counted ends, whatever part of a millisecond has gone
      // by since `now` was read.
      const uint64_t until = now + uint64_t(waitMs);
      if (int64_t(until - qvoDeviceNow()) > 0) qvoDeviceSleepOnWakeUntil(state, until);
    }
  }
  qvoThreadParkIfRequested(true);
}

void qvoDeviceSleep(int32_t ms) {
  if (ms <= 0) return;
  const uint64_t start = qvoDeviceNow();
  qvoThreadRecord* record = qvoThreadGetCurrent();
  qvoThreadYieldState* state = qvoDeviceYieldState();
  for (;;) {
    if (record && cancelled(record)) {
      setUnyield(state);
      return;
    }
    if (record && qvoDevicePausePending()) qvoDeviceHandlePause();
    if (ms == QVO_DEVICE_WAIT_FOREVER) {
      qvoDeviceSleepOnWakeForever(state);
    } else {
      const uint64_t until = start + uint64_t(ms);
      if (int64_t(until - qvoDeviceNow()) <= 0) return;
      qvoDeviceSleepOnWakeUntil(state, until);
    }
    qvoThreadParkIfRequested(true);
  }
}

int32_t qvoEdkThreadSleep(int32_t ms) {
  if (!qvoThreadGetCurrent()) return 1;
  qvoDeviceSleep(ms);
  return 0;
}

void qvoDeviceYieldUntilEvent(int32_t ms) {
  if (qvoDeviceCoreRunning() && qvoDeviceShared(qvoDeviceBlock().quitRequested)) {
    qvoDeviceYield(0);
    return;
  }
  qvoThreadYieldState* state = qvoDeviceYieldState();
  // Delivery notices read the nesting from other threads.
  if (state) std::atomic_ref<uint8_t>(state->waitForEventNesting).fetch_add(1);
  qvoDeviceYield(ms != 0 ? ms : QVO_DEVICE_WAIT_FOREVER);
  if (state) std::atomic_ref<uint8_t>(state->waitForEventNesting).fetch_sub(1);
}

void qvoDeviceUnYield() {
  setUnyield(qvoDeviceYieldState());
  if (qvoThreadCount() > 1)
    if (qvoThreadRecord* self = qvoThreadGetCurrent()) qvoThreadWake(self);
}

void qvoDeviceTick(uint64_t now) {
  const qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  hooks.socketPoll();
  hooks.soundTick(now);
  hooks.vibraTick(now);
  hooks.cameraPollFrame();
  hooks.soundRecordTick();
}

