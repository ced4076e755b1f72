// The lock and semaphore descriptors of the thread extension (slots 9-17).
// Create and destroy run under the API lock; acquire, release, wait, post
// and count come in without it, so every look-up of a table goes through a
// small guard of its own, and a slot counts the calls that use its object
// so that a destroy never frees a lock or semaphore another thread waits on.
#include <mutex>

#include "host/core/thread/locks/lock.h"
#include "host/core/thread/locks/semaphore.h"
#include "host/core/thread/locks/sync_tables.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/thread_ext.h"
#include "host/core/util/descriptor_table.h"

namespace {

// Held only for table look-ups and changes, never around a wait or while
// taking the API lock.
std::mutex g_guard;

qvoSyncTables& tables() { return qvoThreadCoreState().sync; }

int lockSlotOf(int32_t descriptor) {
  return qvoSlotOfDescriptor(descriptor, QVO_LOCK_DESCRIPTOR_BASE, tables().lockStates, QVO_LOCK_TABLE_SIZE);
}

int semSlotOf(int32_t descriptor) {
  return qvoSlotOfDescriptor(descriptor, QVO_SEM_DESCRIPTOR_BASE, tables().semStates, QVO_SEM_TABLE_SIZE);
}

void reportInvalidLock(int32_t descriptor) {
  qvoErrorRecordInvalidDescriptor(QVO_THREAD_EXT_ID, "qvoThreadLock", descriptor);
}

void reportInvalidSem(int32_t descriptor) {
  qvoErrorRecordInvalidDescriptor(QVO_THREAD_EXT_ID, "qvoThreadSem", descriptor);
}

// Closes a slot (guard held): free at once when no call uses it, else the
// last user frees it. Returns the lock to destroy now, if any.
qvoLock* closeLockSlot(int slot) {
  qvoSyncTables& t = tables();
  t.locks[slot].owner = nullptr;
  if (t.lockUsers[slot] > 0) {
    t.lockStates[slot] = QVO_SLOT_CLOSING;
    return nullptr;
  }
  qvoLock* lock = t.locks[slot].lock;
  t.locks[slot] = {};
  t.lockStates[slot] = QVO_SLOT_FREE;
  return lock;
}

qvoSemaphore* closeSemSlot(int slot) {
  qvoSyncTables& t = tables();
  if (t.semUsers[slot] > 0) {
    t.semStates[slot] = QVO_SLOT_CLOSING;
    return nullptr;
  }
  qvoSemaphore* sem = t.sems[slot];
  t.sems[slot] = nullptr;
  t.semStates[slot] = QVO_SLOT_FREE;
  return sem;
}

// The end of a call that used a slot's object (guard held). Returns the
// object to free when the slot was closed meanwhile and this was its last
// user.
qvoLock* unpinLock(int slot) {
  qvoSyncTables& t = tables();
  if (--t.lockUsers[slot] > 0 || t.lockStates[slot] != QVO_SLOT_CLOSING) return nullptr;
  return closeLockSlot(slot);
}

qvoSemaphore* unpinSem(int slot) {
  qvoSyncTables& t = tables();
  if (--t.semUsers[slot] > 0 || t.semStates[slot] != QVO_SLOT_CLOSING) return nullptr;
  return closeSemSlot(slot);
}

// The semaphore of a descriptor with one more user, or null (with the
// error recorded) for an invalid descriptor.
qvoSemaphore* pinSem(int32_t descriptor, int* slotOut) {
  {
    std::lock_guard hold(g_guard);
    const int slot = semSlotOf(descriptor);
    if (slot >= 0) {
      ++tables().semUsers[slot];
      *slotOut = slot;
      return tables().sems[slot];
    }
  }
  reportInvalidSem(descriptor);
  return nullptr;
}

void unpinSemAndFree(int slot) {
  qvoSemaphore* closed;
  {
    std::lock_guard hold(g_guard);
    closed = unpinSem(slot);
  }
  qvoSemClose(closed);
}

}  // namespace

void qvoSyncTablesEmpty(qvoSyncTables& t) {
  for (int slot = 0; slot < QVO_LOCK_TABLE_SIZE; ++slot) qvoLockDestroy(t.locks[slot].lock);
  for (int slot = 0; slot < QVO_SEM_TABLE_SIZE; ++slot) qvoSemClose(t.sems[slot]);
  t = {};
}

// ---- locks ------------------------------------------------------------------------------

int32_t qvoThreadExtLockCreate() {
  qvoLock* lock = qvoLockCreate();
  if (!lock) return 0;
  int slot;
  {
    std::lock_guard hold(g_guard);
    slot = qvoSlotAllocate(tables().lockStates, QVO_LOCK_TABLE_SIZE, &tables().lockCounter);
    if (slot >= 0) tables().locks[slot] = {lock, nullptr};
  }
  if (slot < 0) {
    qvoLockDestroy(lock);
    return 0;
  }
  return QVO_LOCK_DESCRIPTOR_BASE + slot;
}

int32_t qvoThreadExtLockDestroy(int32_t descriptor) {
  int slot;
  qvoLock* closed = nullptr;
  {
    std::lock_guard hold(g_guard);
    slot = lockSlotOf(descriptor);
    if (slot >= 0) closed = closeLockSlot(slot);
  }
  if (slot < 0) {
    reportInvalidLock(descriptor);
    return 1;
  }
  qvoLockDestroy(closed);
  return 0;
}

int32_t qvoThreadExtLockAcquire(int32_t descriptor, int32_t timeoutMs) {
  qvoThreadRecord* caller = qvoThreadGetCurrent();
  int slot;
  qvoLock* lock = nullptr;
  bool ownedAlready = false;
  {
    std::lock_guard hold(g_guard);
    slot = lockSlotOf(descriptor);
    if (slot >= 0) {
      // A caller without a record matches a lock without an owner: threads
      // that are no application threads get no extension locks.
      ownedAlready = tables().locks[slot].owner == caller;
      if (!ownedAlready) {
        ++tables().lockUsers[slot];
        lock = tables().locks[slot].lock;
      }
    }
  }
  if (slot < 0) {
    reportInvalidLock(descriptor);
    return 1;
  }
  if (ownedAlready) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_THREAD_ERR_LOCK, QVO_SEVERITY_FAILURE,
                   "Attempt to acquire a lock already owned by the current thread");
    return 1;
  }

  qvoThreadMarkSuspended();
  const int result = qvoLockAcquire(lock, timeoutMs);
  qvoThreadMarkResumed();

  qvoLock* closed;
  {
    std::lock_guard hold(g_guard);
    if (result == 0 && tables().lockStates[slot] == QVO_SLOT_IN_USE) tables().locks[slot].owner = caller;
    closed = unpinLock(slot);
  }
  qvoLockDestroy(closed);
  return result;
}

int32_t qvoThreadExtLockRelease(int32_t descriptor) {
  qvoThreadRecord* caller = qvoThreadGetCurrent();
  int slot;
  qvoLock* lock = nullptr;
  qvoThreadRecord* owner = nullptr;
  {
    std::lock_guard hold(g_guard);
    slot = lockSlotOf(descriptor);
    if (slot >= 0) {
      owner = tables().locks[slot].owner;
      if (owner && owner == caller) {
        // Cleared before the lock is left, so that the next owner's mark
        // is never overwritten.
        tables().locks[slot].owner = nullptr;
        ++tables().lockUsers[slot];
        lock = tables().locks[slot].lock;
      }
    }
  }
  if (slot < 0) {
    reportInvalidLock(descriptor);
    return 1;
  }
  if (!lock) {
    const void* shown = reinterpret_cast<const void*>(intptr_t(descriptor));
    if (owner)
      qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_THREAD_ERR_LOCK, QVO_SEVERITY_FAILURE,
                     "Attempt to release a lock (%p) not owned by the current thread", shown);
    else
      qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_THREAD_ERR_LOCK, QVO_SEVERITY_FAILURE,
                     "Attempt to release a lock (%p) which is not currently locked", shown);
    return 1;
  }
  qvoLockRelease(lock);
  qvoLock* closed;
  {
    std::lock_guard hold(g_guard);
    closed = unpinLock(slot);
  }
  qvoLockDestroy(closed);
  return 0;
}

// ---- semaphores ---------------------------------------------------------------------------

int32_t qvoThreadExtSemCreate(int32_t initialCount) {
  if (initialCount < 0) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid initial count %d", initialCount);
    return 0;
  }
  qvoSemaphore* sem = qvoSemCreate(initialCount);
  if (!sem) return 0;
  int slot;
  {
    std::lock_guard hold(g_guard);
    slot = qvoSlotAllocate(tables().semStates, QVO_SEM_TABLE_SIZE, &tables().semCounter);
    if (slot >= 0) tables().sems[slot] = sem;
  }
  if (slot < 0) {
    qvoSemClose(sem);
    return 0;
  }
  return QVO_SEM_DESCRIPTOR_BASE + slot;
}

int32_t qvoThreadExtSemDestroy(int32_t descriptor) {
  int slot;
  qvoSemaphore* closed = nullptr;
  {
    std::lock_guard hold(g_guard);
    slot = semSlotOf(descriptor);
    if (slot >= 0) closed = closeSemSlot(slot);
  }
  if (slot < 0) {
    reportInvalidSem(descriptor);
    return 1;
  }
  qvoSemClose(closed);
  return 0;
}

int32_t qvoThreadExtSemWait(int32_t descriptor, int32_t timeoutMs) {
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  qvoThreadMarkSuspended();
  const int result = qvoSemWait(sem, timeoutMs);
  qvoThreadMarkResumed();
  unpinSemAndFree(slot);
  return result;
}

int32_t qvoThreadExtSemPost(int32_t descriptor) {
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  const int result = qvoSemPost(sem);
  unpinSemAndFree(slot);
  return result;
}

qvoSemaphore* qvoThreadExtSemPin(int32_t descriptor, int* slotOut) {
  std::lock_guard hold(g_guard);
  const int slot = semSlotOf(descriptor);
  if (slot < 0) return nullptr;
  ++tables().semUsers[slot];
  *slotOut = slot;
  return tables().sems[slot];
}

void qvoThreadExtSemUnpin(int slot) { unpinSemAndFree(slot); }

int32_t qvoThreadExtSemGetValue(int32_t descriptor, int32_t* value) {
  if (!value) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "NULL value ptr");
    return 1;
  }
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  qvoSemGetValue(sem, value);
  unpinSemAndFree(slot);
  return 0;
}
