// The lock and semaphore descriptors of the thread extension (slots 9-17).
// Create and destroy run under the API lock; acquire, release, wait, post
// and count come in without it, so every look-up of a table goes through a
// small guard of its own, and a slot counts the calls that use its object
// so that a destroy never frees a lock or semaphore another thread waits on.
#include <mutex>
#include <type_traits>

#include "host/core/thread/locks/sync_ext.h"

#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/sync_tables.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/thread_ext_id.h"
#include "host/core/util/descriptor_table.h"

namespace {

// Held only for table look-ups and changes, never around a wait or while
// taking the API lock.
std::mutex g_guard;

qvoSyncTables& tables() { return qvoThreadCoreState().sync; }

// What the table code needs to know of each kind of object.
struct LockKind {
  using Object = qvoLock;
  using Table = qvoLockTable;
  static qvoLockTable& table() { return tables().locks; }
  static qvoLock* object(const qvoLockTableEntry& entry) { return entry.lock; }
  static void destroy(qvoLock* lock) { qvoLockDestroy(lock); }
  static constexpr const char* kName = "qvoThreadLock";
};

struct SemKind {
  using Object = qvoSemaphore;
  using Table = qvoSemTable;
  static qvoSemTable& table() { return tables().sems; }
  static qvoSemaphore* object(qvoSemaphore* entry) { return entry; }
  static void destroy(qvoSemaphore* sem) { qvoSemClose(sem); }
  static constexpr const char* kName = "qvoThreadSem";
};

template <typename Kind>
int slotOf(int32_t descriptor) {
  auto& t = Kind::table();
  return qvoSlotOfDescriptor(descriptor, t.kDescriptorBase, t.states, t.kSize);
}

template <typename Kind>
void reportInvalid(int32_t descriptor) {
  qvoErrorRecordInvalidDescriptor(QVO_THREAD_EXT_ID, Kind::kName, descriptor);
}

// Closes a slot (guard held): free at once when no call uses it, else the
// last user frees it. Returns the object to destroy now, if any. A lock
// loses its owner either way.
template <typename Kind>
typename Kind::Object* closeSlot(int slot) {
  auto& t = Kind::table();
  if constexpr (std::is_same_v<Kind, LockKind>) t.entries[slot].owner = nullptr;
  if (t.users[slot] > 0) {
    t.states[slot] = QVO_SLOT_CLOSING;
    return nullptr;
  }
  typename Kind::Object* object = Kind::object(t.entries[slot]);
  t.entries[slot] = {};
  t.states[slot] = QVO_SLOT_FREE;
  return object;
}

// The end of a call that used a slot's object (guard held). Returns the
// object to free when the slot was closed meanwhile and this was its last
// user.
template <typename Kind>
typename Kind::Object* unpin(int slot) {
  auto& t = Kind::table();
  if (--t.users[slot] > 0 || t.states[slot] != QVO_SLOT_CLOSING) return nullptr;
  return closeSlot<Kind>(slot);
}

template <typename Kind>
void unpinAndFree(int slot) {
  typename Kind::Object* closed;
  {
    std::lock_guard hold(g_guard);
    closed = unpin<Kind>(slot);
  }
  Kind::destroy(closed);
}

// A new descriptor for a created object, or 0 (the object destroyed) when
// the table is full.
template <typename Kind>
int32_t addToTable(typename Kind::Object* object, const typename Kind::Table::Entry& entry) {
  auto& t = Kind::table();
  int slot;
  {
    std::lock_guard hold(g_guard);
    slot = qvoSlotAllocate(t.states, t.kSize, &t.counter);
    if (slot >= 0) t.entries[slot] = entry;
  }
  if (slot < 0) {
    Kind::destroy(object);
    return 0;
  }
  return t.kDescriptorBase + slot;
}

template <typename Kind>
int32_t destroyDescriptor(int32_t descriptor) {
  int slot;
  typename Kind::Object* closed = nullptr;
  {
    std::lock_guard hold(g_guard);
    slot = slotOf<Kind>(descriptor);
    if (slot >= 0) closed = closeSlot<Kind>(slot);
  }
  if (slot < 0) {
    reportInvalid<Kind>(descriptor);
    return 1;
  }
  Kind::destroy(closed);
  return 0;
}

// The semaphore of a descriptor with one more user, or null for an
// invalid descriptor.
qvoSemaphore* pinSemSilently(int32_t descriptor, int* slotOut) {
  std::lock_guard hold(g_guard);
  const int slot = slotOf<SemKind>(descriptor);
  if (slot < 0) return nullptr;
  ++tables().sems.users[slot];
  *slotOut = slot;
  return tables().sems.entries[slot];
}

// As above, with the error recorded for an invalid descriptor.
qvoSemaphore* pinSem(int32_t descriptor, int* slotOut) {
  qvoSemaphore* sem = pinSemSilently(descriptor, slotOut);
  if (!sem) reportInvalid<SemKind>(descriptor);
  return sem;
}

}  // namespace

void qvoSyncTablesEmpty(qvoSyncTables& t) {
  for (const qvoLockTableEntry& entry : t.locks.entries) qvoLockDestroy(entry.lock);
  for (qvoSemaphore* sem : t.sems.entries) qvoSemClose(sem);
  t = {};
}

// ---- locks ------------------------------------------------------------------------------

int32_t qvoThreadExtLockCreate() {
  qvoLock* lock = qvoLockCreate();
  return lock ? addToTable<LockKind>(lock, {lock, nullptr}) : 0;
}

int32_t qvoThreadExtLockDestroy(int32_t descriptor) { return destroyDescriptor<LockKind>(descriptor); }

int32_t qvoThreadExtLockAcquire(int32_t descriptor, int32_t timeoutMs) {
  qvoThreadRecord* caller = qvoThreadGetCurrent();
  int slot;
  qvoLock* lock = nullptr;
  bool ownedAlready = false;
  {
    std::lock_guard hold(g_guard);
    slot = slotOf<LockKind>(descriptor);
    if (slot >= 0) {
      // A caller without a record matches a lock without an owner: threads
      // that are no application threads get no extension locks.
      ownedAlready = tables().locks.entries[slot].owner == caller;
      if (!ownedAlready) {
        ++tables().locks.users[slot];
        lock = tables().locks.entries[slot].lock;
      }
    }
  }
  if (slot < 0) {
    reportInvalid<LockKind>(descriptor);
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
    if (result == 0 && tables().locks.states[slot] == QVO_SLOT_IN_USE) tables().locks.entries[slot].owner = caller;
    closed = unpin<LockKind>(slot);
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
    slot = slotOf<LockKind>(descriptor);
    if (slot >= 0) {
      owner = tables().locks.entries[slot].owner;
      if (owner && owner == caller) {
        // Cleared before the lock is left, so that the next owner's mark
        // is never overwritten.
        tables().locks.entries[slot].owner = nullptr;
        ++tables().locks.users[slot];
        lock = tables().locks.entries[slot].lock;
      }
    }
  }
  if (slot < 0) {
    reportInvalid<LockKind>(descriptor);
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
  unpinAndFree<LockKind>(slot);
  return 0;
}

// ---- semaphores ---------------------------------------------------------------------------

int32_t qvoThreadExtSemCreate(int32_t initialCount) {
  if (initialCount < 0) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid initial count %d", initialCount);
    return 0;
  }
  qvoSemaphore* sem = qvoSemCreate(initialCount);
  return sem ? addToTable<SemKind>(sem, sem) : 0;
}

int32_t qvoThreadExtSemDestroy(int32_t descriptor) { return destroyDescriptor<SemKind>(descriptor); }

namespace {

// How often a waiting application thread looks whether it was cancelled.
constexpr int32_t kCancelLookMs = 50;

bool cancelled(qvoThreadRecord* self) { return self && qvoSharedLoad(self->cancelled) != 0; }

// Waits on the semaphore; an application thread that is cancelled meanwhile
// stops waiting within kCancelLookMs (the result is then 1).
int waitUnlessCancelled(qvoSemaphore* sem, int32_t timeoutMs, qvoThreadRecord* self) {
  if (!self) return qvoSemWait(sem, timeoutMs);
  // On the nanosecond counter: a limited wait never ends short of its time.
  constexpr uint64_t kNsPerMs = 1000000;
  const uint64_t deadline = qvoTimerGetUSTNanoseconds() + uint64_t(timeoutMs > 0 ? timeoutMs : 0) * kNsPerMs;
  for (;;) {
    if (cancelled(self)) return 1;
    int32_t slice = kCancelLookMs;
    if (timeoutMs >= 0) {
      const uint64_t now = qvoTimerGetUSTNanoseconds();
      const uint64_t left = now >= deadline ? 0 : (deadline - now + kNsPerMs - 1) / kNsPerMs;
      if (left < uint64_t(slice)) slice = int32_t(left);
    }
    if (qvoSemWait(sem, slice) == 0) return 0;
    if (timeoutMs >= 0 && qvoTimerGetUSTNanoseconds() >= deadline) return 1;
  }
}

}  // namespace

// A semaphore wait is where the game's threads sit idle, so it is also a
// point where a cancelled thread leaves, as at an API call that takes the
// API lock: the loader cancels the game's threads once its main has
// returned, and a thread that waits for work nobody will post any more
// must end then, not keep the process waiting.
int32_t qvoThreadExtSemWait(int32_t descriptor, int32_t timeoutMs) {
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  qvoThreadRecord* self = qvoThreadGetCurrent();
  qvoThreadMarkSuspended();
  const int result = waitUnlessCancelled(sem, timeoutMs, self);
  qvoThreadMarkResumed();
  unpinAndFree<SemKind>(slot);
  if (result != 0 && cancelled(self)) {
    qvoApiLock();
    qvoThreadCancellationPoint();  // ends the thread
    qvoApiUnlock();
  }
  return result;
}

int32_t qvoThreadExtSemPost(int32_t descriptor) {
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  const int result = qvoSemPost(sem);
  unpinAndFree<SemKind>(slot);
  return result;
}

qvoSemaphore* qvoThreadExtSemPin(int32_t descriptor, int* slotOut) { return pinSemSilently(descriptor, slotOut); }

void qvoThreadExtSemUnpin(int slot) { unpinAndFree<SemKind>(slot); }

int32_t qvoThreadExtSemGetValue(int32_t descriptor, int32_t* value) {
  if (!value) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "NULL value ptr");
    return 1;
  }
  int slot;
  qvoSemaphore* sem = pinSem(descriptor, &slot);
  if (!sem) return 1;
  qvoSemGetValue(sem, value);
  unpinAndFree<SemKind>(slot);
  return 0;
}
