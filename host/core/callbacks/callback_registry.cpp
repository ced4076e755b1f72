// The registry: 128 chains of registrations, their start and stop, the
// register and unregister rules, and the purge when a thread ends.
#include <cstdarg>

#include "host/core/callbacks/callbacks.h"
#include "host/core/callbacks/callbacks_internal.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/util/descriptor_table.h"

namespace {

// Holds the chains, the queue's head and tail, and the lock; Init sets it up through the
// state-block call and Terminate releases it.
qvoCallbacksBlock g_block;

// How a removal compares each record's owner with the filter's owner.
enum class OwnerRule {
  kAny,              // any owner
  kOwnerOrOwnerless, // the given owner's and the ownerless ones
  kOwnerOnly,        // the given owner's alone
};

// Every field at its wildcard value matches everything, so a filter of -1, -1, null, 0 with kAny
// matches every record.
struct RemovalFilter {
  int32_t device;  // -1 any
  int32_t id;      // -1 any
  const void* function;  // null any
  int32_t instance;      // 0 any
  const qvoThreadRecord* owner;
  OwnerRule rule;

  bool matches(const qvoCallbackRecord& record) const {
    if (device != -1 && record.device != device) return false;
    if (id != -1 && record.id != id) return false;
    if (function && record.function != function) return false;
    // A nonzero filter instance matches only that instance; a zero one matches bound and unbound
    // records alike.
    if (instance != 0 && record.instance != instance) return false;
    switch (rule) {
      case OwnerRule::kAny: return true;
      case OwnerRule::kOwnerOrOwnerless: return record.owner == owner || !record.owner;
      case OwnerRule::kOwnerOnly: return record.owner == owner;
    }
    // Reached only for a rule value outside the enum.
    return false;
  }
};

// Unlinks the matching records onto `removed`. Callback lock held.
int unlinkMatching(const RemovalFilter& filter, qvoCallbackRecord** removed) {
  // With both device and id given, only that pair's chain can hold matches, so the scan narrows to
  // one bucket; otherwise every chain is walked.
  int first = 0;
  int last = QVO_CALLBACK_BUCKET_COUNT - 1;
  if (filter.device != -1 && filter.id != -1) first = last = int(qvoCallbackBucketOf(filter.device, filter.id));
  int count = 0;
  for (int bucket = first; bucket <= last; ++bucket) {
    qvoCallbackRecord** link = &g_block.buckets[bucket];
    // Walking through the link pointer lets a record be spliced out without a previous pointer;
    // after a removal link stays put, so the next record is examined from the same place.
    while (qvoCallbackRecord* record = *link) {
      if (!filter.matches(*record)) {
        link = &record->next;
        continue;
      }
      *link = record->next;
      // Pushed onto the front of removed, so that list comes out in reverse order; it is only ever
      // freed.
      record->next = *removed;
      *removed = record;
      ++count;
    }
  }
  return count;
}

int removeMatching(const RemovalFilter& filter) {
  // A stopped registry removes nothing and reports 0.
  if (!qvoCallbacksRunning()) return 0;
  qvoCallbackRecord* removed = nullptr;
  int count;
  {
    qvoCallbackLockHold hold;
    count = unlinkMatching(filter, &removed);
  }
  // Freed after the lock is released, which keeps the heap calls out of the locked section.
  qvoCallbackFreeRecords(removed);
  return count;
}

// A caller with a thread record or a posted-call owner removes its own and the ownerless
// registrations; a caller with neither matches every owner. From the engine thread, unregistering
// a function that both it and an internal registration hold removes both.
RemovalFilter callerFilter(int32_t device, int32_t id, const void* function, int32_t instance) {
  const qvoThreadRecord* owner = qvoCallbacksCallerOwner();
  return {device, id, function, instance, owner, owner ? OwnerRule::kOwnerOrOwnerless : OwnerRule::kAny};
}

// Unlinks everything the registry and the queue hold. Callback lock held.
void unlinkAll(qvoCallbackRecord** records, qvoCallbackEvent** events) {
  // Moves each record onto records; the order there does not matter, since the caller only frees
  // them.
  for (qvoCallbackRecord*& head : g_block.buckets) {
    while (qvoCallbackRecord* record = head) {
      head = record->next;
      record->next = *records;
      *records = record;
    }
  }
  *events = g_block.queueHead;
  g_block.queueHead = g_block.queueTail = nullptr;
}

// Why a registration is refused.
enum class Refusal { kNone, kOwnerEnded, kAlreadyRegistered, kOnlyOne };

// The one routine behind every register form.
int32_t registerRecord(int32_t device, int32_t idCount, int32_t id, const void* function, void* userData,
                       int32_t onlyOne, int32_t instance, bool internal, qvoThreadRecord* owner) {
  if (!qvoCallbacksRunning()) {
    qvoErrorRecord(device, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  if (!function) {
    qvoErrorRecord(device, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Null callback");
    return 1;
  }
  if (id >= idCount) {
    qvoErrorRecord(device, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid callback ID: %ld", long(id));
    return 1;
  }
  // Made before the lock is taken: a failing loader heap reports, and a
  // report may raise events of its own.
  auto* fresh = static_cast<qvoCallbackRecord*>(qvoLoaderAlloc(sizeof(qvoCallbackRecord)));
  // A failed allocation returns 1 without a report of its own here.
  if (!fresh) return 1;
  *fresh = {device, id, function, instance, userData, uint8_t(internal ? 1 : 0), nullptr, owner};

  Refusal refusal = Refusal::kNone;
  {
    qvoCallbackLockHold hold;
    // A thread that ended has had its registrations purged; one made for it
    // now would outlive it and pass to the next thread in its slot.
    if (owner && owner->finished) refusal = Refusal::kOwnerEnded;
    bool onlyOneTaken = false;
    qvoCallbackRecord** link = &g_block.buckets[qvoCallbackBucketOf(device, id)];
    // The loop leaves link at the chain's final null next pointer, which is where the new record
    // is appended.
    for (; *link; link = &(*link)->next) {
      const qvoCallbackRecord& record = **link;
      // Records of other pairs that share this chain are skipped.
      if (record.device != device || record.id != id) continue;
      // A duplicate is the same function whose record is either for any instance or for the same
      // instance. An owned registration collides only with its own owner's record, while an
      // ownerless one collides with any owner's. So a function registered for every instance
      // refuses the same function bound to instance 3004.
      if (record.function == function && (record.instance == 0 || record.instance == instance) &&
          (!owner || record.owner == owner) && refusal == Refusal::kNone)
        refusal = Refusal::kAlreadyRegistered;
      // Only an unbound record blocks an only-one request; a record bound to another instance does
      // not, so only-one for socket 3002 succeeds beside one bound to 3001.
      if (onlyOne && record.instance == 0) onlyOneTaken = true;
    }
    if (refusal == Refusal::kNone && onlyOneTaken) refusal = Refusal::kOnlyOne;
    if (refusal == Refusal::kNone) *link = fresh;  // at the end: one pair keeps its registration order
  }
  if (refusal == Refusal::kNone) return 0;

  // The rejected record is freed, and its error recorded, only after the lock is released.
  qvoLoaderFree(fresh);
  switch (refusal) {
    case Refusal::kOwnerEnded:
      qvoErrorRecord(device, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
      break;
    case Refusal::kAlreadyRegistered:
      qvoErrorRecord(device, QVO_ERR_ALREADY_REG, QVO_SEVERITY_EXPECTED,
                     "callback %p is already registered on device %d callback %d", function, device, id);
      break;
    case Refusal::kOnlyOne:
      qvoErrorRecord(device, QVO_ERR_ALREADY_REG, QVO_SEVERITY_FAILURE,
                     "A callback is already registered for device %d callback %d. Only one function can "
                     "be registered for this callback.",
                     device, id);
      break;
    case Refusal::kNone:
      break;
  }
  return 1;
}

}  // namespace

// ---- shared helpers ---------------------------------------------------------------------

qvoCallbacksBlock& qvoCallbacksState() { return g_block; }

// Both must hold: the subsystem marked active and a lock created by Init; the entry points here
// check this before taking the lock.
bool qvoCallbacksRunning() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_CALLBACKS) && g_block.lock; }

// A scoped hold on the block's lock; this file reads and changes the chains and the queue only
// while one is held.
qvoCallbackLockHold::qvoCallbackLockHold() { qvoLockAcquire(g_block.lock, -1); }
qvoCallbackLockHold::~qvoCallbackLockHold() { qvoLockRelease(g_block.lock); }

// Device and id are scaled by the same multiplier and offset, XORed, shifted right by 10 and
// reduced to a bucket. For device 13 and id 0, d = 273346 and i = 12345, d ^ i = 269307, and the
// shift gives 262 before the modulo. Equal device and id XOR to 0 and land in bucket 0, and
// swapping the two gives the same bucket.
uint32_t qvoCallbackBucketOf(int32_t device, int32_t id) {
  const uint32_t d = uint32_t(device) * 20077u + 12345u;
  const uint32_t i = uint32_t(id) * 20077u + 12345u;
  return ((d ^ i) >> 10) % QVO_CALLBACK_BUCKET_COUNT;
}

// Frees a next-linked list of records; a null list frees nothing.
void qvoCallbackFreeRecords(qvoCallbackRecord* first) {
  while (first) {
    qvoCallbackRecord* next = first->next;
    qvoLoaderFree(first);
    first = next;
  }
}

void qvoCallbackFreeEvents(qvoCallbackEvent* first) {
  while (first) {
    qvoCallbackEvent* next = first->next;
    qvoLoaderFree(first);
    first = next;
  }
}

// ---- subsystem ------------------------------------------------------------------------------

int qvoCallbacksInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_CALLBACKS, &g_block, sizeof g_block);
  g_block.lock = qvoLockCreate();
  return g_block.lock ? 0 : 1;
}

// The lock is taken only if Init made one; records and events are freed after it is released, and
// then the lock and the state block go. It always returns 0.
int qvoCallbacksTerminate() {
  qvoCallbackRecord* records = nullptr;
  qvoCallbackEvent* events = nullptr;
  if (g_block.lock) {
    qvoCallbackLockHold hold;
    unlinkAll(&records, &events);
  }
  qvoCallbackFreeRecords(records);
  qvoCallbackFreeEvents(events);
  qvoLockDestroy(g_block.lock);
  qvoStateBlockRelease(QVO_STATE_BLOCK_CALLBACKS, &g_block, sizeof g_block);
  return 0;
}

// Empties the registry and the queue but keeps the lock, so the subsystem stays usable; a stopped
// registry is left alone.
int qvoCallbacksClearAll() {
  if (!qvoCallbacksRunning()) return 0;
  qvoCallbackRecord* records = nullptr;
  qvoCallbackEvent* events = nullptr;
  {
    qvoCallbackLockHold hold;
    unlinkAll(&records, &events);
  }
  qvoCallbackFreeRecords(records);
  qvoCallbackFreeEvents(events);
  return 0;
}

// ---- owners -------------------------------------------------------------------------------

qvoThreadRecord* qvoCallbacksCallerOwner() {
  // A thread record wins; a thread without one, such as the OS thread running a posted call, falls
  // back to the posted call's owner, which may be null.
  if (qvoThreadRecord* self = qvoThreadGetCurrent()) return self;
  return qvoOSThreadPostedCallOwner();
}

// ---- registering --------------------------------------------------------------------------

int32_t qvoCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback function, void* userData,
                             int32_t onlyOne) {
  // Owned by whoever calls, and bound to no instance.
  return registerRecord(device, idCount, id, qvoCallbackAddress(function), userData, onlyOne, 0, false,
                        qvoCallbacksCallerOwner());
}

int32_t qvoCallbacksRegisterForThread(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                      void* userData, int32_t onlyOne, qvoThreadRecord* owner) {
  // Owned by the given thread rather than by the caller.
  return registerRecord(device, idCount, id, qvoCallbackAddress(function), userData, onlyOne, 0, false, owner);
}

int32_t qvoCallbacksRegisterSpecific(int32_t device, int32_t idCount, int32_t id, qvoCallbackSpecific function,
                                     void* userData, int32_t onlyOne, int32_t instance) {
  // Bound to instance, and owned by the caller.
  return registerRecord(device, idCount, id, qvoCallbackAddress(function), userData, onlyOne, instance, false,
                        qvoCallbacksCallerOwner());
}

int32_t qvoCallbacksRegisterInternal(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                     void* userData, int32_t onlyOne) {
  // Ownerless and flagged internal, so the owner-only purge at thread end never removes it.
  return registerRecord(device, idCount, id, qvoCallbackAddress(function), userData, onlyOne, 0, true, nullptr);
}

// ---- removing -------------------------------------------------------------------------------

int32_t qvoCallbacksUnRegister(int32_t device, int32_t idCount, int32_t id, const void* function,
                               int32_t instance) {
  if (!qvoCallbacksRunning()) return 1;
  // Id -1 passes this check, since it is below any positive idCount.
  if (id >= idCount) {
    qvoErrorRecord(device, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid callback ID: %ld", long(id));
    return 1;
  }
  // Id -1 removes all of the device's matching registrations for the caller, whatever the
  // function, and succeeds even when nothing matched.
  if (id == -1) {
    removeMatching(callerFilter(device, -1, nullptr, instance));
    return 0;
  }
  // Any removal at all counts as success; the not-found report is made only when none matched.
  if (removeMatching(callerFilter(device, id, function, instance)) > 0) return 0;
  // The text shows the function's low 32 bits, as it always has.
  qvoErrorRecord(device, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED,
                 "Callback 0x%08x not found for unregistering for notification %d on device %d ",
                 unsigned(uint32_t(reinterpret_cast<uintptr_t>(function))), id, device);
  return 1;
}

int32_t qvoCallbacksUnRegisterDevice(int32_t device, int32_t instance) {
  if (!qvoCallbacksRunning()) return 1;
  // Checks no id and records no error: it returns 0 whether or not anything was removed.
  removeMatching(callerFilter(device, -1, nullptr, instance));
  return 0;
}

// Removal for an explicit owner, or for every owner when owner is null; it returns the count and
// records no error.
int32_t qvoCallbacksRemove(int32_t device, int32_t id, const void* function, int32_t instance,
                           const qvoThreadRecord* owner) {
  return removeMatching(
      {device, id, function, instance, owner, owner ? OwnerRule::kOwnerOrOwnerless : OwnerRule::kAny});
}

bool qvoCallbacksIsRegisteredBy(int32_t device, int32_t id, int32_t instance, const qvoThreadRecord* owner) {
  // A stopped registry reports nothing as registered.
  if (!qvoCallbacksRunning()) return false;
  qvoCallbackLockHold hold;
  // Only the pair's chain can hold a match; instance matching is left to qvoCallbackMatchesEvent,
  // and a null owner accepts any owner.
  for (const qvoCallbackRecord* record = g_block.buckets[qvoCallbackBucketOf(device, id)]; record;
       record = record->next) {
    if (qvoCallbackMatchesEvent(*record, device, id, instance) && (!owner || record->owner == owner)) return true;
  }
  return false;
}

void qvoCallbacksThreadEnd(qvoThreadRecord* thread) {
  // A null thread or a stopped registry leaves nothing to purge.
  if (!thread || !qvoCallbacksRunning()) return;
  qvoCallbackRecord* records = nullptr;
  qvoCallbackEvent* events = nullptr;
  {
    qvoCallbackLockHold hold;
    // Only the thread's own: host-internal registrations serve every thread
    // and must outlive any one of them.
    unlinkMatching({-1, -1, nullptr, 0, thread, OwnerRule::kOwnerOnly}, &records);
    // Events targeted at the thread are spliced out the same way as records, while last trails the
    // final kept event.
    qvoCallbackEvent** link = &g_block.queueHead;
    qvoCallbackEvent* last = nullptr;
    while (qvoCallbackEvent* event = *link) {
      if (event->target != thread) {
        last = event;
        link = &event->next;
        continue;
      }
      *link = event->next;
      event->next = events;
      events = event;
    }
    // The tail becomes the last kept event, or null when none remains, so later appends never link
    // onto a freed event.
    g_block.queueTail = last;
  }
  qvoCallbackFreeRecords(records);
  qvoCallbackFreeEvents(events);
}

// Threads with device pause/unpause or GL suspend/resume callbacks handle
// the pause themselves; those not yet waiting in it are still running.
int32_t qvoCallbacksCountPausableThreads() {
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  int32_t count = 0;
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    // Unused slots and finished threads never count.
    if (core.threadStates[slot] != QVO_SLOT_IN_USE || record.finished) continue;
    // A thread with no thread-local block or no yield state is treated as not waiting.
    const qvoThreadYieldState* state = record.tls ? record.tls->yieldState : nullptr;
    if (state && state->waitingInPause) continue;
    // Only ids 0 and 1 of the device and GL devices count; the break makes a thread with several
    // such registrations count once.
    for (int32_t device : {int32_t{QVO_DEVICE_DEVICE}, int32_t{QVO_DEVICE_GL}}) {
      // Each check takes the callback lock itself, so no lock is held across the slot loop.
      if (qvoCallbacksIsRegisteredBy(device, 0, 0, &record) || qvoCallbacksIsRegisteredBy(device, 1, 0, &record)) {
        ++count;
        break;
      }
    }
  }
  return count;
}
