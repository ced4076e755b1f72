/*
 * Implements the recursive, owner-aware lock on a critical section in OS-heap memory. Create
 * constructs and initialises it. Acquire picks blocking, single-try or timed entry from the
 * timeout's sign. Release leaves only for the owner. Destroy first unwinds the caller's own holds,
 * then tears down and frees.
 */
#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/lock_internal.h"

#include <new>

#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/thread_ext_id.h"

qvoLock* qvoLockCreate() {
  void* memory = qvoMallocOS(sizeof(qvoLock), 0);
  if (!memory) return nullptr;
  // The lock is built by placement new on raw OS memory, so destroy calls the destructor before
  // qvoFreeOS.
  qvoLock* lock = new (memory) qvoLock{};
  lock->section.init();
  return lock;
}

void qvoLockDestroy(qvoLock* lock) {
  if (!lock) return;
  // A held mutex cannot be destroyed; the owner may destroy what it holds.
  while (lock->section.ownedByCaller()) lock->section.leave();
  lock->section.destroy();
  lock->~qvoLock();
  qvoFreeOS(lock);
}

int qvoLockAcquire(qvoLock* lock, int32_t timeoutMs) {
  if (!lock) return 1;
  bool acquired = timeoutMs < 0    ? (lock->section.enter(), true)
                  : timeoutMs == 0 ? lock->section.tryEnter()
                                   : lock->section.enterTimed(timeoutMs);
  if (acquired) return 0;
  // The time-out is recorded only for threads the thread core knows; any other thread just gets 1.
  if (qvoThreadGetCurrent())
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_THREAD_ERR_TIMEOUT, QVO_SEVERITY_EXPECTED, "QVO_THREAD_ERR_TIMEOUT");
  return 1;
}

int qvoLockRelease(qvoLock* lock) {
  if (lock && lock->section.ownedByCaller()) lock->section.leave();
  return 0;
}
