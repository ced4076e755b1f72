/*
 * Runs per-frame updates and interval timers for targets it retains. Updates sit in three doubly
 * linked lists split by the sign of their priority, and a hash table finds each entry by target.
 * Timers live in one element per target, kept in a second hash table. update walks the three
 * lists, then the timer elements, then removes the update entries marked during the walk. While a
 * frame runs, unscheduling an update only marks it. Unscheduling a running timer retains it, and
 * an emptied current element is flagged for removal after its turn, so the walks never touch freed
 * records.
 */
#include "module/framework/scheduler/cc_scheduler.h"

#include <cstring>
#include <initializer_list>

#include "module/framework/scheduler/cc_scheduler_records.h"

namespace scene2d {
namespace {

// Records come from ccAllocate and are zeroed, so links, flags, counters and arrays start as null,
// false or zero; they are freed with ccFree.
template <class Record>
Record* newRecord() {
  auto* record = static_cast<Record*>(ccAllocate(sizeof(Record)));
  std::memset(record, 0, sizeof *record);
  return record;
}

// No bounds check: callers keep index below timers->count.
CCTimer* timerAt(const ccSchedulerTimerElement* element, uint32_t index) {
  return static_cast<CCTimer*>(element->timers->items[index]);
}

}  // namespace

// unscheduleAll uses kCCPrioritySystem as the minimum, so every timer and every update is removed
// and each target's retain is released.
CCScheduler::~CCScheduler() { unscheduleAll(); }

ccSchedulerTimerElement* CCScheduler::timerElementOf(CCObject* target) const {
  ccSchedulerTimerElement* element = nullptr;
  HASH_FIND_PTR(timersByTarget_, &target, element);
  return element;
}

ccSchedulerUpdateHashEntry* CCScheduler::updateOf(CCObject* target) const {
  ccSchedulerUpdateHashEntry* hashEntry = nullptr;
  HASH_FIND_PTR(updatesByTarget_, &target, hashEntry);
  return hashEntry;
}

// ---- timers ----------------------------------------------------------------------------------

void CCScheduler::scheduleSelector(ccScheduleSelector selector, CCObject* target, float interval, uint32_t repeat,
                                   float delay, bool paused) {
  if (!selector || !target) return;
  ccSchedulerTimerElement* element = timerElementOf(target);
  // A new element retains its target once for all of its timers; removeTimerElement releases it.
  if (!element) {
    element = newRecord<ccSchedulerTimerElement>();
    element->target = target;
    element->paused = paused;
    target->retain();
    HASH_ADD_PTR(timersByTarget_, target, element);
  }
  // The array is created with room for 10; ccObjArrayAppendGrow enlarges it as needed.
  if (!element->timers) element->timers = ccObjArrayNew(10);
  // A match keeps its repeat, delay and paused state; the new repeat and delay are ignored.
  for (uint32_t i = 0; i < element->timers->count; ++i) {
    if (timerAt(element, i)->getSelector() == selector) {
      timerAt(element, i)->setInterval(interval);
      return;
    }
  }
  // After the append, the release leaves the array holding the timer's only reference.
  auto* timer = new CCTimer;
  timer->initWithTarget(this, target, selector, interval, repeat, delay);
  ccObjArrayAppendGrow(element->timers, timer);
  timer->release();
}

void CCScheduler::unscheduleSelector(ccScheduleSelector selector, CCObject* target) {
  if (!selector || !target) return;
  ccSchedulerTimerElement* element = timerElementOf(target);
  if (!element || !element->timers) return;
  for (uint32_t i = 0; i < element->timers->count; ++i) {
    CCTimer* timer = timerAt(element, i);
    if (timer->getSelector() != selector) continue;
    // The running timer stays alive until its own update returns.
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
      // Retained at most once; update releases it after the timer's own update returns.
      timer->retain();
      element->currentTimerSalvaged = true;
    }
    // Example: while timer 1 runs and timer 0 is removed, timerIndex drops to 0, and the ++ in
    // update reaches the old timer 2, now at index 1. At index 0 the unsigned decrement wraps, and
    // the ++ brings it back to 0.
    ccObjArrayRemoveAt(element->timers, i, true);
    // Keeps the walk of update on the timer after the removed one.
    if (element->timerIndex >= i) --element->timerIndex;
    if (element->timers->count == 0) {
      // An emptied current element is only flagged; update removes it after its turn, once it has
      // read the next element.
      if (element == currentTarget_)
        currentTargetSalvaged_ = true;
      else
        removeTimerElement(element);
    }
    // Only the first match is removed; scheduleSelector never adds a second timer for the same
    // selector on one target.
    return;
  }
}

void CCScheduler::removeTimerElement(ccSchedulerTimerElement* element) {
  // Out of the table first: a target that dies of the release below and
  // unschedules itself must find nothing.
  HASH_DEL(timersByTarget_, element);
  ccObjArrayFree(&element->timers);
  // Copied out because the element is freed before the release.
  CCObject* target = element->target;
  ccFree(element);
  target->release();
}

// ---- per-frame updates -------------------------------------------------------------------------

void CCScheduler::addUpdateEntry(ccSchedulerUpdateEntry** list, CCObject* target, int32_t priority, bool paused) {
  auto* entry = newRecord<ccSchedulerUpdateEntry>();
  entry->target = target;
  entry->priority = priority;
  entry->paused = paused;
  // Before the first entry of a greater priority, so equal priorities keep
  // the order in which they came.
  ccSchedulerUpdateEntry* greater = nullptr;
  // Priority 0 skips the search and is always appended, since that list holds only zeros.
  if (priority != 0) {
    // Example: in a list -5, -5, -1, a new -5 stops at -1 and goes just before it, behind both
    // earlier -5 entries.
    for (greater = *list; greater && greater->priority <= priority;) greater = greater->next;
  }
  if (greater)
    DL_PREPEND_ELEM(*list, greater, entry);
  else
    DL_APPEND(*list, entry);

  // The hash entry records which of the three lists holds the entry, so removal needs no priority.
  auto* hashEntry = newRecord<ccSchedulerUpdateHashEntry>();
  hashEntry->list = list;
  hashEntry->entry = entry;
  hashEntry->target = target;
  // One retain per update entry, separate from any timer element's retain.
  target->retain();
  HASH_ADD_PTR(updatesByTarget_, target, hashEntry);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int32_t priority, bool paused) {
  if (!target) return;
  ccSchedulerUpdateHashEntry* hashEntry = updateOf(target);
  if (hashEntry) {
    hashEntry->entry->markedForDeletion = false;
    return;
  }
  // The sign of the priority picks the list; kCCPrioritySystem, the smallest value, goes ahead of
  // every other negative priority.
  ccSchedulerUpdateEntry** list = priority < 0 ? &negativeUpdates_ : priority == 0 ? &zeroUpdates_ : &positiveUpdates_;
  addUpdateEntry(list, target, priority, paused);
}

void CCScheduler::unscheduleUpdateForTarget(CCObject* target) {
  if (!target) return;
  ccSchedulerUpdateHashEntry* hashEntry = updateOf(target);
  if (!hashEntry) return;
  // Inside update, freeing the entry could free the one the walk holds next, so it is only marked;
  // the frame's end removes it.
  if (updateHashLocked_)
    hashEntry->entry->markedForDeletion = true;
  else
    removeUpdateEntry(hashEntry);
}

void CCScheduler::removeUpdateEntry(ccSchedulerUpdateHashEntry* hashEntry) {
  // The entry is unlinked and both records are freed before the release, because the release may
  // run the target's destructor, which can call back into the scheduler.
  DL_DELETE(*hashEntry->list, hashEntry->entry);
  ccFree(hashEntry->entry);
  HASH_DEL(updatesByTarget_, hashEntry);
  CCObject* target = hashEntry->target;
  ccFree(hashEntry);
  target->release();
}

// ---- by target -----------------------------------------------------------------------------------

void CCScheduler::unscheduleAllForTarget(CCObject* target) {
  if (!target) return;
  ccSchedulerTimerElement* element = timerElementOf(target);
  if (element) {
    // The running timer is kept alive only when it is in this element's array.
    if (element->currentTimer && !element->currentTimerSalvaged &&
        ccObjArrayContains(element->timers, element->currentTimer)) {
      element->currentTimer->retain();
      element->currentTimerSalvaged = true;
    }
    // The array is emptied but kept, so update's loop over the current element reads count 0 and
    // stops.
    ccObjArrayRemoveAll(element->timers);
    if (element == currentTarget_)
      currentTargetSalvaged_ = true;
    else
      removeTimerElement(element);
  }
  // Also runs when the target has no timers, so an update alone is removed as well.
  unscheduleUpdateForTarget(target);
}

void CCScheduler::unscheduleAllWithMinPriority(int32_t minimum) {
  // The targets are held while the tables are emptied: a target whose last
  // reference goes with its entry may unschedule others from its destructor,
  // which must not happen in the middle of the walk.
  ccObjArray* targets = ccObjArrayNew(HASH_COUNT(timersByTarget_) + HASH_COUNT(updatesByTarget_));
  // The targets are copied first because unscheduleAllForTarget removes elements from the table
  // being read.
  for (ccSchedulerTimerElement* element = timersByTarget_; element;
       element = static_cast<ccSchedulerTimerElement*>(element->hh.next))
    ccObjArrayAppendGrow(targets, element->target);
  for (uint32_t i = 0; i < targets->count; ++i) unscheduleAllForTarget(targets->items[i]);
  // The array is reused for the update targets.
  ccObjArrayRemoveAll(targets);

  for (ccSchedulerUpdateEntry* list : {negativeUpdates_, zeroUpdates_, positiveUpdates_}) {
    for (ccSchedulerUpdateEntry* entry = list; entry; entry = entry->next)
      if (entry->priority >= minimum) ccObjArrayAppendGrow(targets, entry->target);
  }
  for (uint32_t i = 0; i < targets->count; ++i) unscheduleUpdateForTarget(targets->items[i]);
  ccObjArrayFree(&targets);
}

void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kCCPrioritySystem); }

// A target with neither timers nor an update is left alone and no record is made, so a later first
// schedule uses its own paused argument.
void CCScheduler::pauseTarget(CCObject* target) {
  if (!target) return;
  ccSchedulerTimerElement* element = timerElementOf(target);
  if (element) element->paused = true;
  ccSchedulerUpdateHashEntry* hashEntry = updateOf(target);
  if (hashEntry) hashEntry->entry->paused = true;
}

void CCScheduler::resumeTarget(CCObject* target) {
  if (!target) return;
  ccSchedulerTimerElement* element = timerElementOf(target);
  if (element) element->paused = false;
  ccSchedulerUpdateHashEntry* hashEntry = updateOf(target);
  if (hashEntry) hashEntry->entry->paused = false;
}

// ---- the frame -----------------------------------------------------------------------------------

void CCScheduler::update(float dt) {
  updateHashLocked_ = true;
  // Updates and timers both get the scaled dt: with a scale of 0.25, a 1 second frame passes 0.25.
  if (timeScale_ != 1.0f) dt *= timeScale_;

  // An entry unscheduled meanwhile is only marked, so the next one read
  // before the call is still there after it.
  for (ccSchedulerUpdateEntry** list : {&negativeUpdates_, &zeroUpdates_, &positiveUpdates_}) {
    for (ccSchedulerUpdateEntry *entry = *list, *next; entry; entry = next) {
      next = entry->next;
      // A paused entry keeps its place and is skipped, so no time reaches it while paused.
      if (!entry->paused && !entry->markedForDeletion) entry->target->update(dt);
    }
  }

  // Elements are visited in the table's insertion order, so targets run in the order they first
  // got a timer.
  for (ccSchedulerTimerElement *element = timersByTarget_, *next; element; element = next) {
    currentTarget_ = element;
    currentTargetSalvaged_ = false;
    if (!element->paused) {
      // The count is read every round: callbacks add and remove timers.
      for (element->timerIndex = 0; element->timerIndex < element->timers->count; ++element->timerIndex) {
        element->currentTimer = timerAt(element, element->timerIndex);
        element->currentTimerSalvaged = false;
        element->currentTimer->update(dt);
        // Drops the retain taken when this timer was unscheduled during its own call; this may
        // free it.
        if (element->currentTimerSalvaged) element->currentTimer->release();
        element->currentTimer = nullptr;
      }
    }
    // Read before the element may be removed below.
    next = static_cast<ccSchedulerTimerElement*>(element->hh.next);
    // A flagged element that got new timers during its turn stays in the table.
    if (currentTargetSalvaged_ && element->timers->count == 0) removeTimerElement(element);
  }

  ccSchedulerUpdateEntry *entry, *nextEntry;
  for (ccSchedulerUpdateEntry** list : {&negativeUpdates_, &zeroUpdates_, &positiveUpdates_}) {
    // The safe form is needed because removeUpdateEntry frees the current entry.
    DL_FOREACH_SAFE(*list, entry, nextEntry) {
      if (!entry->markedForDeletion) continue;
      if (ccSchedulerUpdateHashEntry* hashEntry = updateOf(entry->target)) removeUpdateEntry(hashEntry);
    }
  }

  // Outside a frame, an emptied element is removed at once and an unscheduled update is freed at
  // once.
  currentTarget_ = nullptr;
  updateHashLocked_ = false;
}

}  // namespace scene2d
