// The scheduler: per-frame updates in priority order and timers, both
// keyed by target. Callbacks may schedule and unschedule anything while
// the scheduler runs them: removals during update are deferred or the
// running timer is kept alive, so the walk stays valid.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"
#include "module/framework/scheduler/cc_timer.h"

namespace scene2d {

struct ccSchedulerUpdateEntry;
struct ccSchedulerUpdateHashEntry;
struct ccSchedulerTimerElement;

// The smallest priority: the director's action manager runs first.
constexpr int32_t kCCPrioritySystem = INT32_MIN;

class CCScheduler : public CCObject {
 public:
  CCScheduler() = default;
  // Unschedules everything.
  ~CCScheduler() override;


  // A timer for the selector on the target; a selector already scheduled
  // for the target only gets the new interval. `paused` applies to a target
  // that has no timers yet.
  void scheduleSelector(ccScheduleSelector selector, CCObject* target, float interval, uint32_t repeat, float delay,
                        bool paused);
  void unscheduleSelector(ccScheduleSelector selector, CCObject* target);
  // The target's update (slot 3) every frame. A target that already has one
  // keeps its priority and paused state; an entry marked for removal is
  // revived.
  void scheduleUpdateForTarget(CCObject* target, int32_t priority, bool paused);
  void unscheduleUpdateForTarget(CCObject* target);
  void unscheduleAllForTarget(CCObject* target);
  // Every timer, and the updates whose priority is at least `minimum`.
  void unscheduleAllWithMinPriority(int32_t minimum);
  void unscheduleAll();
  void pauseTarget(CCObject* target);
  void resumeTarget(CCObject* target);

  // Slot 3: one frame: the updates (negative, zero, positive priorities),
  // then the timers by target in the order the targets were first
  // scheduled, then the deferred removals.
  void update(float dt) override;

 private:
  friend struct CCSchedulerTestAccess;
  ccSchedulerTimerElement* timerElementOf(CCObject* target) const;
  ccSchedulerUpdateHashEntry* updateOf(CCObject* target) const;
  void removeUpdateEntry(ccSchedulerUpdateHashEntry* entry);
  void removeTimerElement(ccSchedulerTimerElement* element);
  void addUpdateEntry(ccSchedulerUpdateEntry** list, CCObject* target, int32_t priority, bool paused);

  float timeScale_ = 1.0f;
  ccSchedulerUpdateEntry* negativeUpdates_ = nullptr;
  ccSchedulerUpdateEntry* zeroUpdates_ = nullptr;
  ccSchedulerUpdateEntry* positiveUpdates_ = nullptr;
  ccSchedulerUpdateHashEntry* updatesByTarget_ = nullptr;
  ccSchedulerTimerElement* timersByTarget_ = nullptr;
  ccSchedulerTimerElement* currentTarget_ = nullptr;
  bool currentTargetSalvaged_ = false;
  bool updateHashLocked_ = false;
};

}  // namespace scene2d
