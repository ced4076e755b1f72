// Creating, ending, joining, detaching and cancelling application threads,
// and the loader's wait for all of them.
#include "host/core/thread/life/thread_life.h"

#include <climits>
#include <csetjmp>

#include "host/core/config/config.h"
#include "host/core/crash/crash.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/thread_ext_id.h"
#include "host/core/thread/threads/thread_hooks.h"
#include "host/core/util/descriptor_table.h"
#include "host/core/util/qvo_string.h"

namespace {

// Handed from the creator to the new thread, which copies what it needs
// and reports its OS id; the creator then frees it.
struct StartParams {
  qvoThreadRecord* record;
  qvoThreadFunction function;
  void* userData;
  uint32_t stackSize;
  void* stackMemory;
  qvoSemaphore* started;
  uint32_t osThreadId;
};

// How a created thread's body is left when the thread exits in the middle
// of it: back in the entry, which then ends the thread and returns from the
// start routine (an OS thread is never ended by pthread_exit). On an
// application stack the way out is the end of that stack's fibre; on the
// thread's own stack it is a jump.
struct ExitPoint {
  bool onAppStack;
  jmp_buf jump;
  volatile int32_t exitCode;
};
thread_local ExitPoint* t_exitPoint = nullptr;

qvoThreadEngineExitHandler g_engineExitHandler = nullptr;

struct Body {
  qvoThreadFunction function;
  void* userData;
};

// The body is application code: it is called the one way the host calls
// application code.
int32_t callBody(void* raw) {
  const auto* body = static_cast<const Body*>(raw);
  return int32_t(qvoStackCallApp(reinterpret_cast<const void*>(body->function), uintptr_t(body->userData)));
}

// Under the crash guard: a crash in the body ends the process.
int32_t runGuardedBody(void* body) { return qvoDeviceCallGuardedThread(callBody, body); }

void* threadEntry(void* raw) {
  auto* params = static_cast<StartParams*>(raw);
  qvoThreadRecord* const record = params->record;
  Body body = {params->function, params->userData};
  const uint32_t stackSize = params->stackSize;
  void* const stackMemory = params->stackMemory;
  params->osThreadId = qvoNativeThreadId_platform();
  qvoSemPost(params->started);  // from here on the parameters are the creator's to free

  // The creator holds the API lock until its record holds our OS id.
  qvoApiLock();
  qvoThreadAttach();
  qvoErrorRecordingRaise();  // application threads record their errors
  ExitPoint exitPoint{};
  t_exitPoint = &exitPoint;
  if (qvoStackSwitchEnabled()) {
    // The body and its exit callback run on an application stack; an exit
    // from either comes back here with the API lock let go.
    exitPoint.onAppStack = true;
    const int32_t result = qvoStackRunOnNewStack(runGuardedBody, &body, stackSize, stackMemory);
    qvoApiLockReleaseAll();
    qvoThreadEnd(record, result, false);
  } else if (setjmp(exitPoint.jump) == 0) {
    qvoThreadEnd(record, runGuardedBody(&body), true);
  } else {
    qvoThreadEnd(record, exitPoint.exitCode, false);
  }
  t_exitPoint = nullptr;
  return nullptr;
}

uint32_t appStackSize(uint32_t requested) { return (requested + 4095u) & ~4095u; }

// Starts the OS thread of `record`; its OS id, or 0 on failure.
// With stack switching the OS thread keeps the default stack and the body
// gets an application stack of stackSize (stackMemory when given); without
// it the OS thread's own stack has stackSize and stackMemory is not used.
uint32_t startOsThread(qvoThreadRecord* record, qvoThreadFunction function, void* userData, uint32_t stackSize,
                       void* stackMemory) {
  auto* params = static_cast<StartParams*>(qvoMallocOS(sizeof(StartParams), 0));
  if (!params) return 0;
  const bool appStack = qvoStackSwitchEnabled();
  *params = {record, function, userData, appStackSize(stackSize), stackMemory, qvoSemCreate(0), 0};
  qvoNativeThread handle = 0;
  const bool started =
      params->started && qvoNativeThreadStart_platform(&handle, threadEntry, params, appStack ? 0 : stackSize) == 0;
  uint32_t osThreadId = 0;
  if (started) {
    qvoSemWait(params->started, -1);
    osThreadId = params->osThreadId;
    qvoThreadIdMapAdd(osThreadId, handle);
  }
  qvoSemClose(params->started);
  qvoFreeOS(params);
  return osThreadId;
}

void reportJoinFailed() {
  qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_GENERIC, QVO_SEVERITY_FAILURE, "Join_platform failed");
}

// Joins every other thread that is detached and finished. API lock held.
void reapFinishedDetached(const qvoThreadRecord* caller) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] != QVO_SLOT_IN_USE || &record == caller) continue;
    if (!record.detached || !record.finished || record.joining) continue;
    // The lock was let go while joining: look again from the start.
    if (qvoThreadJoinRecord(&record, nullptr) == 0) slot = -1;
  }
}

// Threads other than the caller that have not finished. API lock held.
int runningOthers(const qvoThreadRecord* caller) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  int running = 0;
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] == QVO_SLOT_IN_USE && &record != caller && !qvoSharedLoad(record.finished)) ++running;
  }
  return running;
}

}  // namespace

qvoThreadRecord* qvoThreadRecordOfDescriptor(int32_t thread) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  const int slot = qvoSlotOfDescriptor(thread, QVO_THREAD_DESCRIPTOR_BASE, core.threadStates, QVO_THREAD_TABLE_SIZE);
  if (slot >= 0) return &core.threads[slot];
  qvoErrorRecordInvalidDescriptor(QVO_THREAD_EXT_ID, "qvoThread", thread);
  return nullptr;
}

void qvoThreadSetEngineExitHandler(qvoThreadEngineExitHandler handler) { g_engineExitHandler = handler; }

// ---- ending a thread ------------------------------------------------------------------

void qvoThreadEnd(qvoThreadRecord* record, int32_t value, bool lockHeld) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  if (!lockHeld) qvoApiLock();
  if (qvoThreadExitCallback callback = record->exitCallback) {
    record->exitCallback = nullptr;  // runs once, also when it exits the thread itself
    qvoStackCallApp(reinterpret_cast<const void*>(callback));
  }
  record->exitValue = value;
  qvoSharedStore(record->finished, uint8_t{1});  // the wake reads it from any thread
  qvoThreadPartHooks.pauseHandOff();
  qvoThreadDetach();
  if (record->detached) qvoThreadCountAdd(-1);
  qvoSemPost(core.threadEnded);
  qvoApiLockReleaseAll();
  // Outside the engine from now on: a suspend need not wait for this thread.
  qvoThreadMarkSuspended();
}

void qvoThreadExit(int32_t cancelOthers, int32_t exitCode) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self) return;
  if (cancelOthers) {
    qvoApiLock();
    qvoThreadCancelOthers(self);
    qvoApiUnlock();
  }
  if (self == core.engineRecord) {
    if (!cancelOthers) core.cancelAtExit = 0;
    // Leaving the application stack is the loader's; until it installs its
    // way out the call returns to its caller, API lock untouched.
    if (!g_engineExitHandler) return;
    qvoApiLockReleaseAll();
    qvoDeviceGuardsAbandon();
    g_engineExitHandler(exitCode);
    return;
  }
  qvoApiLockReleaseAll();
  ExitPoint* exitPoint = t_exitPoint;
  if (!exitPoint) return;
  if (exitPoint->onAppStack) {
    // The exit callback is application code and belongs on the stack
    // being left; it runs once, with the API lock around it.
    if (qvoThreadExitCallback callback = self->exitCallback) {
      self->exitCallback = nullptr;
      qvoApiLock();
      qvoStackCallApp(reinterpret_cast<const void*>(callback));
      qvoApiLockReleaseAll();
    }
    qvoDeviceGuardsAbandon();
    qvoFibreExit(qvoFibreMain(), exitCode);
    return;
  }
  exitPoint->exitCode = exitCode;
  qvoDeviceGuardsAbandon();
  longjmp(exitPoint->jump, 1);
}

void qvoThreadCancellationPoint() {
  // Only calls that take the API lock are cancellation points: the bracket
  // has taken it when it calls here for one of them.
  if (!qvoApiLockOwnedByCaller()) return;
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self || !self->cancelled || self->exiting) return;
  self->exiting = 1;
  qvoThreadExit(0, 0);
}

// ---- joining and reaping -------------------------------------------------------------

int qvoThreadJoinRecord(qvoThreadRecord* record, int32_t* exitValue) {
  qvoNativeThread handle = 0;
  const bool known = qvoThreadIdMapFind(record->osThreadId, &handle);
  record->joining = 1;
  int result = 1;
  {
    qvoThreadOutsideEngine outside;
    if (known) result = qvoNativeThreadJoin_platform(handle);
  }
  if (result != 0) {
    record->joining = 0;
    reportJoinFailed();
    return 1;
  }
  if (exitValue) *exitValue = record->exitValue;
  if (!record->detached) qvoThreadCountAdd(-1);
  qvoThreadTableLock();
  qvoThreadRecordFree(record);
  qvoThreadTableUnlock();
  return 0;
}

void qvoThreadCancelOthers(qvoThreadRecord* caller) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] != QVO_SLOT_IN_USE || &record == caller) continue;
    if (record.finished) {
      // A thread another thread is joining is freed by that join.
      if (!record.detached && !record.joining) qvoThreadJoinRecord(&record, nullptr);
      continue;
    }
    record.detached = 1;
    if (record.cancelled) continue;
    record.cancelled = 1;
    qvoThreadWake(&record);
  }
}

int qvoThreadWaitAll(int32_t limitMs) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (core.cancelAtExit) qvoThreadCancelOthers(self);
  // Threads the game let run on past its main (its main thread exited
  // without cancelling them) are its to end: they are waited for as long
  // as they run.
  if (!core.cancelAtExit) limitMs = -1;
  const uint64_t start = qvoTimerGetMs();
  for (;;) {
    int unreaped = 0, joinsWaiting = 0;
    bool othersRunning = false;
    for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
      const qvoThreadRecord& record = core.threads[slot];
      if (core.threadStates[slot] != QVO_SLOT_IN_USE) continue;
      if (!(record.finished && record.detached)) ++unreaped;
      if (&record != self && !record.finished) othersRunning = true;
      if (record.joining) ++joinsWaiting;
    }
    if (unreaped <= 1) break;
    qvoSemDrain(core.threadEnded);
    int32_t waitMs = -1;
    if (!othersRunning) {
      // Only finished threads are left: join what can be joined, and give
      // a join another thread is doing the API lock to finish it.
      qvoThreadCancelOthers(self);
      if (!joinsWaiting) continue;
      waitMs = 1;
    }
    if (limitMs >= 0) {
      // Past the limit the wait gives up on what has not ended, a finished
      // thread whose OS thread a join still waits for among it (its
      // thread-locals' destructors may run on for ever). The time left is
      // never below 0, which would mean no limit.
      const uint64_t elapsed = qvoTimerGetMs() - start;
      if (elapsed >= uint64_t(limitMs)) return othersRunning ? runningOthers(self) : joinsWaiting;
      const auto left = int32_t(uint64_t(limitMs) - elapsed);
      if (waitMs < 0 || waitMs > left) waitMs = left;
    }
    qvoThreadOutsideEngine outside;
    qvoSemWait(core.threadEnded, waitMs);
  }
  reapFinishedDetached(self);
  return 0;
}

// ---- extension slots ------------------------------------------------------------------

int32_t qvoThreadExtCreate(qvoThreadFunction function, void* userData, qvoThreadExitCallback exitCallback,
                           uint32_t stackSize, void* stackMemory) {
  if (!function) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "NULL callback ptr");
    return 0;
  }
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  reapFinishedDetached(qvoThreadGetCurrent());
  qvoThreadTableLock();
  qvoThreadCountAdd(1);
  if (stackSize == 0) {
    qvoErrorSuspendScope internal;
    stackSize = uint32_t(qvoSettingGetIntDefault("SysStackSize", int32_t(QVO_APP_STACK_DEFAULT_SIZE)));
  }
  const int slot = qvoSlotAllocate(core.threadStates, QVO_THREAD_TABLE_SIZE, &core.threadCounter);
  if (slot < 0) {
    qvoThreadCountAdd(-1);
    qvoThreadTableUnlock();
    return 0;
  }
  qvoThreadRecord& record = core.threads[slot];
  record.exitCallback = exitCallback;
  const uint32_t osThreadId = startOsThread(&record, function, userData, stackSize, stackMemory);
  if (osThreadId == 0) {
    qvoMemZero(&record, sizeof record);
    core.threadStates[slot] = QVO_SLOT_FREE;
    qvoThreadCountAdd(-1);
    qvoThreadTableUnlock();
    return 0;
  }
  record.osThreadId = osThreadId;
  qvoThreadTableUnlock();
  return QVO_THREAD_DESCRIPTOR_BASE + slot;
}

void qvoThreadExtExit(int32_t exitCode) { qvoThreadExit(0, exitCode); }

int32_t qvoThreadExtDetach(int32_t thread) {
  qvoThreadRecord* record = qvoThreadRecordOfDescriptor(thread);
  if (!record) return 1;
  if (record->detached) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "thread already detached");
    return 1;
  }
  if (record->finished) {
    if (!record->joining) return qvoThreadJoinRecord(record, nullptr);
    reportJoinFailed();
    return 1;
  }
  record->detached = 1;
  return 0;
}

int32_t qvoThreadExtJoin(int32_t thread, int32_t* exitValue) {
  qvoThreadRecord* record = qvoThreadRecordOfDescriptor(thread);
  if (!record) return 1;
  if (record->detached) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "attempt to join with detached thread");
    return 1;
  }
  // An OS thread is joined once: a second joiner while the first waits fails.
  if (record->joining) {
    reportJoinFailed();
    return 1;
  }
  return qvoThreadJoinRecord(record, exitValue);
}

int32_t qvoThreadExtCancel(int32_t thread) {
  qvoThreadRecord* record = qvoThreadRecordOfDescriptor(thread);
  if (!record) return 1;
  if (record == qvoThreadGetCurrent()) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "attempt to cancel self");
    return 1;
  }
  if (record->cancelled) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_ALREADY_REG, QVO_SEVERITY_FAILURE, "thread already cancelled");
    return 1;
  }
  record->cancelled = 1;
  qvoThreadWake(record);
  return 0;
}
