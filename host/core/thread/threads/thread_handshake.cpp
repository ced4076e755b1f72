// The suspend handshake: while the application is paused, the thread that
// handles the pause waits until every other application thread is parked
// at one of its own waits or yields, and lets them go again afterwards.
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/util/descriptor_table.h"

namespace {

// Any other application thread in use that is not suspended. API lock held.
bool othersRunning(const qvoThreadRecord* self) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] == QVO_SLOT_IN_USE && &record != self && !qvoSharedLoad(record.suspended))
      return true;
  }
  return false;
}

}  // namespace

bool qvoThreadInPauseHandling(const qvoThreadRecord* record) {
  const qvoThreadYieldState* state = record && record->tls ? record->tls->yieldState : nullptr;
  return state && state->pauseHandling;
}

void qvoThreadMarkSuspended() {
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self) return;
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  qvoSharedStore(self->suspended, uint8_t{1});
  if (qvoSharedLoad(core.suspendRequests) > 0) qvoSemPost(core.oneSuspended);
}

void qvoThreadMarkResumed() {
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self) return;
  qvoThreadParkIfRequested(true);
  qvoSharedStore(self->suspended, uint8_t{0});
}

qvoThreadOutsideEngine::qvoThreadOutsideEngine() : lockDepth_(qvoApiLockReleaseAll()) { qvoThreadMarkSuspended(); }

qvoThreadOutsideEngine::~qvoThreadOutsideEngine() {
  qvoThreadMarkResumed();
  qvoApiLockRestore(lockDepth_);
}

int qvoThreadSuspendOthers(int32_t timeoutMs) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  const qvoThreadRecord* self = qvoThreadGetCurrent();
  std::atomic_ref<int32_t>(core.suspendRequests).fetch_add(1);
  qvoSemDrain(core.resume);
  const uint64_t start = qvoTimerGetMs();
  while (othersRunning(self)) {
    int32_t waitMs = -1;
    if (timeoutMs >= 0) {
      const uint64_t elapsed = qvoTimerGetMs() - start;
      if (elapsed >= uint64_t(timeoutMs)) return 1;
      waitMs = int32_t(uint64_t(timeoutMs) - elapsed);
    }
    const int depth = qvoApiLockReleaseAll();
    qvoSemWait(core.oneSuspended, waitMs);
    qvoApiLockRestore(depth);
  }
  return 0;
}

void qvoThreadResumeAll() {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  std::atomic_ref<int32_t> requests(core.suspendRequests);
  int32_t previous = requests.load();
  while (previous > 0 && !requests.compare_exchange_weak(previous, previous - 1)) {
  }
  if (previous > 1) return;
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot)
    if (core.threadStates[slot] == QVO_SLOT_IN_USE) qvoSemPost(core.resume);
}

void qvoThreadParkIfRequested(bool unlockApi) {
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self || qvoThreadInPauseHandling(self)) return;
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  while (qvoSharedLoad(core.suspendRequests) > 0) {
    qvoThreadMarkSuspended();
    const int depth = unlockApi ? qvoApiLockReleaseAll() : 0;
    qvoSemWait(core.resume, -1);
    qvoSharedStore(self->suspended, uint8_t{0});
    qvoApiLockRestore(depth);
  }
}

void qvoThreadWaitResume(bool unlockApi) {
  qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self) return;
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  if (!qvoSharedLoad(self->suspended)) qvoThreadMarkSuspended();
  const int depth = unlockApi ? qvoApiLockReleaseAll() : 0;
  qvoSemWait(core.resume, -1);
  qvoSharedStore(self->suspended, uint8_t{0});
  qvoApiLockRestore(depth);
}

void qvoThreadDrainResume() { qvoSemDrain(qvoThreadCoreState().resume); }

void qvoThreadWake(qvoThreadRecord* target) {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  // Under the table lock: the wake comes from any thread (the socket watch
  // with no main window to post to), and no thread's device state may go
  // away while it is looked at.
  qvoThreadTableLock();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] != QVO_SLOT_IN_USE || qvoSharedLoad(record.finished)) continue;
    if (target && &record != target) continue;
    qvoThreadYieldState* state = record.tls ? record.tls->yieldState : nullptr;
    // The yield's fields are the target thread's own: shared atomically.
    if (!state || !qvoSharedLoad(state->inYield)) continue;
    qvoSharedStore(state->unyield, uint8_t{1});
    int32_t pending = 0;
    // The yield's wake semaphore comes with the device API's yield.
    qvoSemaphore* wake = qvoSharedLoad(state->wakeSemaphore);
    if (wake && qvoSemGetValue(wake, &pending) == 0 && pending == 0) qvoSemPost(wake);
  }
  qvoThreadTableUnlock();
}
