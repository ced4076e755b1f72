// Events: running the matching callbacks now, or queuing a copy for each
// owner thread and running it inside that thread's next yield. Callbacks
// always run from copies of their registrations with the callback lock let
// go, so they may register and unregister freely.
#include <cstring>

#include "host/core/callbacks/callbacks_internal.h"
#include "host/core/device/device_core.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/util/descriptor_table.h"

namespace {

using OwnerList = qvoCallbackLocalList<qvoThreadRecord*, QVO_CALLBACK_LOCAL_MATCHES>;
using MatchList = qvoCallbackLocalList<qvoCallbackRecord, QVO_CALLBACK_LOCAL_MATCHES>;

// Internal registrations are host code and run where they are; the others
// are application code.
int32_t runRegistration(const qvoCallbackRecord& registration, const qvoCallbackEvent& event) {
  const bool bound = registration.instance != 0;
  if (registration.internal) {
    if (bound)
      return reinterpret_cast<qvoCallbackSpecific>(const_cast<void*>(registration.function))(
          registration.instance, event.systemData, registration.userData);
    return reinterpret_cast<qvoCallback>(const_cast<void*>(registration.function))(event.systemData,
                                                                                   registration.userData);
  }
  if (bound)
    return int32_t(qvoStackCallApp(registration.function, uintptr_t(intptr_t(registration.instance)),
                                   uintptr_t(event.systemData), uintptr_t(registration.userData)));
  return int32_t(qvoStackCallApp(registration.function, uintptr_t(event.systemData), uintptr_t(registration.userData)));
}

// A copy of the event and its data, addressed to `owner`; null when the
// loader heap has no room (it reports that itself).
qvoCallbackEvent* makeQueuedCopy(const qvoCallbackEvent& event, qvoThreadRecord* owner) {
  constexpr size_t kHeader = (sizeof(qvoCallbackEvent) + 15) & ~size_t{15};
  const bool copyData = event.dataSize > 0 && event.systemData;
  auto* copy = static_cast<qvoCallbackEvent*>(qvoLoaderAlloc(kHeader + (copyData ? event.dataSize : 0)));
  if (!copy) return nullptr;
  *copy = event;
  if (copyData) {
    copy->systemData = reinterpret_cast<char*>(copy) + kHeader;
    std::memcpy(copy->systemData, event.systemData, event.dataSize);
  }
  copy->timeStamp = qvoTimerGetMs();
  copy->target = owner;
  copy->next = nullptr;
  return copy;
}

// Appends the copy unless its owner no longer has a registration for it
// (its thread ended since the dispatch looked). Callback lock held.
bool appendIfStillOwned(qvoCallbackEvent* copy) {
  qvoCallbacksBlock& block = qvoCallbacksState();
  bool owned = false;
  for (const qvoCallbackRecord* record = block.buckets[qvoCallbackBucketOf(copy->device, copy->id)]; record;
       record = record->next) {
    if (record->owner == copy->target && qvoCallbackMatchesEvent(*record, copy->device, copy->id, copy->instance)) {
      owned = true;
      break;
    }
  }
  if (!owned) return false;
  if (block.queueTail)
    block.queueTail->next = copy;
  else
    block.queueHead = copy;
  block.queueTail = copy;
  return true;
}

// The first copy queued for `thread`, unlinked; null when there is none.
qvoCallbackEvent* takeFirstQueuedFor(const qvoThreadRecord* thread) {
  qvoCallbacksBlock& block = qvoCallbacksState();
  qvoCallbackLockHold hold;
  qvoCallbackEvent* previous = nullptr;
  for (qvoCallbackEvent* event = block.queueHead; event; previous = event, event = event->next) {
    if (event->target != thread) continue;
    (previous ? previous->next : block.queueHead) = event->next;
    if (block.queueTail == event) block.queueTail = previous;
    event->next = nullptr;
    return event;
  }
  return nullptr;
}

}  // namespace

void qvoCallbacksNotifyDelivered(qvoThreadRecord* thread) {
  if (!qvoLoaderApplicationRunning()) return;
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  // Under the table lock, so that no thread's device state goes away while
  // it is looked at; the callback lock is not held here, as the lock order
  // (table lock before callback lock) asks.
  qvoThreadTableLock();
  for (int slot = 0; slot < QVO_THREAD_TABLE_SIZE; ++slot) {
    qvoThreadRecord& record = core.threads[slot];
    if (core.threadStates[slot] != QVO_SLOT_IN_USE || record.finished || !record.tls) continue;
    qvoThreadYieldState* state = record.tls->yieldState;
    if (!state || qvoSharedLoad(state->waitForEventNesting) == 0) continue;
    qvoSharedStore(state->unyield, uint8_t{1});
    qvoThreadWake(&record);
  }
  if (thread) qvoThreadWake(thread);
  qvoThreadTableUnlock();
}

void qvoCallbackEventInit(qvoCallbackEvent* event, int32_t device, int32_t id) {
  *event = {};
  event->device = device;
  event->id = id;
  event->timeStamp = qvoTimerGetMs();
}

int32_t qvoCallbacksQueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                          int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData) {
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, device, id);
  event.systemData = data;
  event.dataSize = dataSize;
  event.instance = instance;
  event.flags = oneShot ? QVO_CALLBACK_EVENT_ONE_SHOT : 0;
  event.completion = completion;
  event.completionUserData = completionUserData;
  return qvoCallbacksDispatch(&event);
}

int32_t qvoCallbacksInvoke(qvoCallbackEvent* event, int32_t* result) {
  if (!qvoCallbacksRunning()) return 1;
  qvoThreadRecord* const self = qvoThreadGetCurrent();
  const bool oneShot = (event->flags & QVO_CALLBACK_EVENT_ONE_SHOT) != 0;

  MatchList matches;
  qvoCallbackRecord* removed = nullptr;
  {
    qvoCallbackLockHold hold;
    qvoCallbackRecord** link = &qvoCallbacksState().buckets[qvoCallbackBucketOf(event->device, event->id)];
    while (qvoCallbackRecord* record = *link) {
      const bool match = qvoCallbackMatchesEvent(*record, event->device, event->id, event->instance) &&
                         (!self || record->owner == self);
      // With no room left for another copy the rest of the chain waits for
      // the next event rather than running from a half-made list.
      if (!match || !matches.push(*record)) {
        link = &record->next;
        continue;
      }
      // A one-shot event takes the registrations it runs out before any
      // runs; one that will be skipped here stays for its own thread.
      if (oneShot && (self || record->internal)) {
        *link = record->next;
        record->next = removed;
        removed = record;
      } else {
        link = &record->next;
      }
    }
  }
  qvoCallbackFreeRecords(removed);

  if (matches.size() == 0) {
    qvoCallbacksNotifyDelivered(self);
    return 1;
  }
  int32_t last = 0;
  for (int i = 0; i < matches.size(); ++i) {
    // Application code runs only on its own application thread.
    if (!self && !matches[i].internal) continue;
    last = runRegistration(matches[i], *event);
  }
  qvoCallbacksNotifyDelivered(self);
  if (result) *result = last;
  if (event->completion)
    event->completion(event->device, event->id, event->systemData, event->instance, last, event->completionUserData);
  return 0;
}

int32_t qvoCallbacksDispatch(qvoCallbackEvent* event) {
  if (!qvoCallbacksRunning() || !qvoLoaderApplicationRunning()) return 1;
  qvoThreadRecord* const self = qvoThreadGetCurrent();

  OwnerList owners;
  int matched = 0;
  bool allOwnedBySelf = self != nullptr;
  {
    qvoCallbackLockHold hold;
    for (const qvoCallbackRecord* record = qvoCallbacksState().buckets[qvoCallbackBucketOf(event->device, event->id)];
         record; record = record->next) {
      if (!qvoCallbackMatchesEvent(*record, event->device, event->id, event->instance)) continue;
      ++matched;
      if (record->owner != self) allOwnedBySelf = false;
      if (record->owner && !owners.contains(record->owner)) owners.push(record->owner);
    }
  }
  if (matched == 0) {
    qvoCallbacksNotifyDelivered(nullptr);
    return 0;
  }
  const qvoThreadYieldState* state = self ? qvoDeviceYieldState() : nullptr;
  if (allOwnedBySelf && state && state->inYield) return qvoCallbacksInvoke(event, nullptr);

  for (int i = 0; i < owners.size(); ++i) {
    qvoCallbackEvent* copy = makeQueuedCopy(*event, owners[i]);
    if (!copy) continue;
    bool queued;
    {
      qvoCallbackLockHold hold;
      queued = appendIfStillOwned(copy);
    }
    if (!queued) {
      qvoLoaderFree(copy);
      continue;
    }
    qvoCallbacksNotifyDelivered(owners[i]);
  }
  return 0;
}

void qvoCallbacksProcessQueue() {
  if (!qvoCallbacksRunning()) return;
  const qvoThreadRecord* self = qvoThreadGetCurrent();
  if (!self) return;
  while (qvoCallbackEvent* copy = takeFirstQueuedFor(self)) {
    qvoCallbacksInvoke(copy, nullptr);
    qvoLoaderFree(copy);
  }
}
