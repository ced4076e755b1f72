// Calls posted to the OS thread: one slot, one poster at a time. A
// synchronous poster holds the post lock until its call has run; an
// asynchronous one hands the call over and the next poster first waits for
// it to finish.

#include <atomic>
#include <cstdarg>

#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/locks/sync_ext.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/os_thread_internal.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/thread/thread_platform.h"
#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/posted_call.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/thread_ext_id.h"
#include "host/core/util/descriptor_table.h"

namespace {

// The poster of the call that runs now and how many posted calls run
// (nested); written and read on the OS thread.
qvoThreadRecord* g_currentPoster = nullptr;
// The same poster, for what the call does on the thread it runs on.
thread_local qvoThreadRecord* t_postedCallOwner = nullptr;
int g_runningCalls = 0;

// How often a waiting poster looks whether the OS thread still serves.
constexpr int32_t kDoneCheckMs = 100;

qvoPostedCallSlot& slot() { return qvoThreadCoreState().posted; }

int32_t refusePost(int32_t code, int32_t severity, const char* detailFormat, ...) __attribute__((format(printf, 3, 4)));
int32_t refusePost(int32_t code, int32_t severity, const char* detailFormat, ...) {
  va_list args;
  va_start(args, detailFormat);
  qvoErrorRecordV(QVO_DEVICE_DEVICE, code, severity, detailFormat, args);
  va_end(args);
  return QVO_OS_THREAD_POST_FAILED;
}

// The slot holds 12 words; more would be written past it.
bool countIsValid(int32_t count) { return count >= 0 && count <= QVO_OS_THREAD_MAX_WORDS; }

int32_t refuseCount(int32_t count) {
  return refusePost(QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "%d argument words for the OS thread, at most %d", count,
                    QVO_OS_THREAD_MAX_WORDS);
}

int wakeOSThread() { return qvoOSThreadState().wake.load()(); }

// Takes the pending call back; true when the OS thread had not taken it.
bool retract(qvoPostedCallSlot& s) { return s.function.exchange(nullptr) != nullptr; }

// Waits for the done count of the call in the slot. False when the OS
// thread stopped serving and the call was taken back unrun.
bool awaitDone(qvoPostedCallSlot& s) {
  for (;;) {
    if (qvoSemWait(s.done, kDoneCheckMs) == 0) return true;
    if (!qvoOSThreadServing() && retract(s)) return false;
  }
}

// Who may post: an application thread while ThreadCore runs and an OS
// thread serves. Everyone else calls directly.
bool posts() {
  return qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE) && qvoThreadGetCurrent() && qvoOSThreadRunning() &&
         !qvoOSThreadIsCurrent();
}

// The posting protocol. `delivered` is false when the call never ran
// because the OS thread could not be reached.
int32_t post(qvoOSThreadFunction function, int32_t async, int32_t count, const uintptr_t* words, bool* delivered) {
  *delivered = false;
  if (!function) {
    return refusePost(QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "null function posted to the OS thread");
  }
  if (!countIsValid(count)) return refuseCount(count);
  if (qvoOSThreadIsCurrent()) {  // the OS thread never posts to itself
    *delivered = true;
    return qvoCallWithArgs(function, count, words);
  }
  qvoPostedCallSlot& s = slot();
  if (!s.postLock || !qvoOSThreadRunning()) {
    return refusePost(QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, "no OS thread to post to");
  }

  qvoLockAcquire(s.postLock, -1);
  if (s.doneOwed) {
    awaitDone(s);
    s.doneOwed = 0;
  }
  for (int i = 0; i < count; ++i) s.words[i] = words[i];
  s.async = async ? 1 : 0;
  s.poster = qvoThreadGetCurrent();
  s.function.store(function);

  const int wakeError = wakeOSThread();
  if (qvoSemaphore* waiting = s.waiting.load()) qvoSemPost(waiting);
  if (wakeError != 0) {
    qvoErrorReport("PostThreadMessage error=%d", wakeError);
    // Nothing would take the call until some later wake-up: a synchronous
    // poster would wait for ever holding the post lock. Take it back.
    if (retract(s)) {
      qvoLockRelease(s.postLock);
      return refusePost(QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, "the OS thread could not be woken (error %d)",
                        wakeError);
    }
  }

  bool ran = true;
  if (async)
    s.doneOwed = 1;
  else
    ran = awaitDone(s);
  const int32_t result = s.result.load();

  // Code on the OS thread has no error state of its own: what it recorded
  // belongs to the poster.
  const qvoErrorParkedRecord parked = qvoErrorTakeParked();
  if (parked.present) {
    qvoErrorRecord(parked.id, parked.code, parked.severity, nullptr);
  }
  qvoLockRelease(s.postLock);
  if (!ran) {
    return refusePost(QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, "the OS thread ended before the call ran");
  }
  *delivered = true;
  return result;
}

int32_t runTrampoline(uintptr_t trampoline, uintptr_t context, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                      uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return reinterpret_cast<int32_t (*)(void*)>(trampoline)(reinterpret_cast<void*>(context));
}

}  // namespace

int qvoPostedCallSlotCreate(qvoPostedCallSlot& s) {
  s.postLock = qvoLockCreate();
  s.done = qvoSemCreate(0);
  return s.postLock && s.done ? 0 : 1;
}

void qvoPostedCallSlotClose(qvoPostedCallSlot& s) {
  // The last asynchronous call may still run and write into the slot.
  if (s.doneOwed && s.done) awaitDone(s);
  s.doneOwed = 0;
  qvoLockDestroy(s.postLock);
  qvoSemClose(s.done);
  s.postLock = nullptr;
  s.done = nullptr;
}

int32_t qvoCallWithArgs(qvoOSThreadFunction function, int32_t count, const uintptr_t* words) {
  uintptr_t w[QVO_OS_THREAD_MAX_WORDS] = {};
  for (int i = 0; i < count && i < QVO_OS_THREAD_MAX_WORDS; ++i) w[i] = words[i];
  return function(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]);
}

int32_t qvoOSThreadPost(qvoOSThreadFunction function, int32_t async, int32_t count, const uintptr_t* words) {
  bool delivered;
  return post(function, async, count, words, &delivered);
}

int32_t qvoOSThreadRunV(qvoOSThreadFunction function, int32_t async, int32_t count, const uintptr_t* words) {
  if (!function) {
    return refusePost(QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "null function for the OS thread");
  }
  if (!countIsValid(count)) return refuseCount(count);
  if (!posts()) return qvoCallWithArgs(function, count, words);
  return qvoOSThreadPost(function, async, count, words);
}

namespace {

int32_t runVariadic(qvoOSThreadFunction function, int32_t async, int32_t count, va_list args) {
  if (!countIsValid(count)) return refuseCount(count);
  uintptr_t words[QVO_OS_THREAD_MAX_WORDS] = {};
  for (int i = 0; i < count; ++i) words[i] = va_arg(args, uintptr_t);
  return qvoOSThreadRunV(function, async, count, words);
}

}  // namespace

int32_t qvoOSThreadRun(qvoOSThreadFunction function, int32_t count, ...) {
  va_list args;
  va_start(args, count);
  const int32_t result = runVariadic(function, 0, count, args);
  va_end(args);
  return result;
}

int32_t qvoEdkThreadRunOnOSAsyncV(qvoOSThreadFunction function, int32_t count, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int32_t result = runVariadic(function, 1, count, copy);
  va_end(copy);
  return result;
}

int32_t qvoEdkThreadRunOnOSV(qvoOSThreadFunction function, int32_t count, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int32_t result = runVariadic(function, 0, count, copy);
  va_end(copy);
  return result;
}

int32_t qvoEdkThreadRunOnOS(qvoOSThreadFunction function, int32_t count, ...) {
  va_list args;
  va_start(args, count);
  const int32_t result = runVariadic(function, 0, count, args);
  va_end(args);
  return result;
}

void qvoOSThreadRunAsync(qvoOSThreadFunction function, int32_t count, ...) {
  va_list args;
  va_start(args, count);
  runVariadic(function, 1, count, args);
  va_end(args);
}

void qvoOSThreadSetPostedCallOwner(qvoThreadRecord* poster) { t_postedCallOwner = poster; }

qvoThreadRecord* qvoOSThreadPostedCallOwner() { return t_postedCallOwner; }

bool qvoOSThreadRunPending() {
  qvoPostedCallSlot& s = slot();
  const qvoOSThreadFunction function = s.function.exchange(nullptr);
  if (!function) return false;
  // The poster leaves the words alone until the done count is released.
  uintptr_t words[QVO_OS_THREAD_MAX_WORDS];
  for (int i = 0; i < QVO_OS_THREAD_MAX_WORDS; ++i) words[i] = s.words[i];
  qvoThreadRecord* const previousPoster = g_currentPoster;
  g_currentPoster = s.poster;
  qvoOSThreadSetPostedCallOwner(g_currentPoster);
  ++g_runningCalls;
  s.result.store(qvoCallWithArgs(function, QVO_OS_THREAD_MAX_WORDS, words));
  --g_runningCalls;
  g_currentPoster = previousPoster;
  qvoOSThreadSetPostedCallOwner(previousPoster);
  qvoSemPost(s.done);
  return true;
}

void qvoOSThreadWaitServing(qvoSemaphore* semaphore, int32_t timeoutMs) {
  qvoPostedCallSlot& s = slot();
  qvoOSThreadRunPending();
  // Inside a posted call the slot stays taken until that call returns: no
  // other call can come (and its poster may hold the post lock), so there
  // is nothing to serve and the wait is a plain one.
  if (s.postLock && g_runningCalls == 0) {
    // A poster in the middle of a post holds the lock until its call ran.
    while (qvoLockAcquire(s.postLock, 0) != 0) {
      if (!qvoOSThreadRunPending()) qvoNativeThreadYield_platform();
    }
    qvoOSThreadRunPending();
    s.waiting.store(semaphore);
    qvoLockRelease(s.postLock);
  }

  const uint64_t deadline = qvoTimerGetMs() + uint64_t(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int32_t wait = -1;
    if (timeoutMs >= 0) {
      const uint64_t now = qvoTimerGetMs();
      wait = now >= deadline ? 0 : int32_t(deadline - now);
    }
    if (qvoSemWait(semaphore, wait) != 0) break;  // timed out
    if (qvoOSThreadRunPending()) continue;        // a poster's wake-up
    // The real signal: counts left over from posters' wake-ups go with it.
    s.waiting.store(nullptr);
    qvoSemDrain(semaphore);
    return;
  }
  // Later posts must not release a semaphore nobody waits on any more.
  s.waiting.store(nullptr);
}

int32_t qvoOSThreadWaitSem(int32_t descriptor, int32_t timeoutMs) {
  int pinned = -1;
  qvoSemaphore* semaphore = qvoThreadExtSemPin(descriptor, &pinned);
  if (!semaphore) {
    // On the OS thread the error is handed to the next poster.
    qvoErrorRecordInvalidDescriptor(QVO_THREAD_EXT_ID, "qvoThreadSem", descriptor);
    return 1;
  }
  qvoOSThreadWaitServing(semaphore, timeoutMs);
  qvoThreadExtSemUnpin(pinned);
  return 0;
}

int32_t qvoOSThreadCallInternal(int32_t (*trampoline)(void*), void* context, int32_t fallback, bool* ran) {
  bool delivered = false;
  int32_t result = fallback;
  if (qvoOSThreadIsCurrent()) {
    delivered = true;
    result = trampoline(context);
  } else if (qvoOSThreadRunning()) {
    if (posts()) {
      const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(trampoline), reinterpret_cast<uintptr_t>(context)};
      result = post(runTrampoline, 0, 2, words, &delivered);
    } else {
      // Threads that may not post still never touch the window system
      // themselves.
      delivered = qvoOSThreadRequest_platform(trampoline, context, &result);
    }
    if (!delivered) result = fallback;
  }
  if (ran) *ran = delivered;
  return result;
}

int qvoOSThreadWakeByMessage() { return qvoOSThreadPostMessage_platform(QVO_MSG_POSTED_CALL, 0, 0); }
