#include "host/core/thread/timers/timers.h"
#include "host/core/thread/timers/timers_internal.h"

#include <atomic>
#include <cstdarg>

#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/qvo_string.h"

namespace {

struct TimerEntry {
  int64_t due;  // ms clock
  qvoTimerFunction function;
  void* userData;
  uint64_t sequence;  // order of setting; keeps a timer set while timers fire for the next round
};

// Touched only by its own thread, so it needs no lock. Entries 0 to
// count - 1 are sorted by due time, equal due times in the order set; free
// entries are zero.
struct TimerList {
  TimerEntry entries[QVO_TIMER_LIST_SIZE];
  uint8_t count;
  uint64_t nextSequence;
};

struct TimerBlock {
  uint8_t started;
};
TimerBlock g_timerBlock;

thread_local TimerList* t_list = nullptr;

bool running() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_TIMER); }

void recordError(int32_t code, int32_t severity, const char* detailFormat = nullptr, ...)
    __attribute__((format(printf, 3, 4)));
void recordError(int32_t code, int32_t severity, const char* detailFormat, ...) {
  va_list args;
  va_start(args, detailFormat);
  qvoErrorRecordV(QVO_DEVICE_TIMER, code, severity, detailFormat, args);
  va_end(args);
}

void removeAt(TimerList& list, int index) {
  for (int i = index; i + 1 < list.count; ++i) list.entries[i] = list.entries[i + 1];
  list.entries[--list.count] = {};
}

// Removes the first timer of (function, userData); false when there is none.
bool removeFirst(TimerList& list, qvoTimerFunction function, void* userData) {
  for (int i = 0; i < list.count; ++i) {
    if (list.entries[i].function != function || list.entries[i].userData != userData) continue;
    removeAt(list, i);
    return true;
  }
  return false;
}

}  // namespace

// ---- subsystem -------------------------------------------------------------------------

int qvoTimerInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_TIMER, &g_timerBlock, sizeof g_timerBlock);
  qvoTimerSetClockBase();
  qvoTimerClockReset();
  // The yield's short-yield rule starts counting from here.
  qvoDeviceBlock().lastFullYieldMs = qvoTimerGetMs();
  qvoTimerThreadInit();
  g_timerBlock.started = 1;
  return 0;
}

int qvoTimerTerminate() {
  qvoTimerThreadTerminate();
  qvoTimerClockReset();
  qvoStateBlockRelease(QVO_STATE_BLOCK_TIMER, &g_timerBlock, sizeof g_timerBlock);
  return 0;
}

std::atomic<int32_t> qvoTimerListsAlive{0};

void qvoTimerThreadInit() {
  if (t_list) return;
  auto* list = static_cast<TimerList*>(qvoMallocOS(sizeof(TimerList), 0));
  if (!list) return;  // the thread's timers are then unavailable
  qvoMemZero(list, sizeof *list);
  t_list = list;
  qvoTimerListsAlive.fetch_add(1);
}

void qvoTimerThreadTerminate() {
  if (!t_list) return;
  qvoFreeOS(t_list);
  t_list = nullptr;
  qvoTimerListsAlive.fetch_sub(1);
}

// ---- API --------------------------------------------------------------------------------------

int32_t qvoTimerSetTimer(uint32_t ms, qvoTimerFunction function, void* userData) {
  TimerList* list = t_list;
  // A thread that is no application thread has no list.
  if (!running() || !list) {
    recordError(QVO_TIMER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE);
    return 1;
  }
  // Setting again re-arms: the earlier timer goes, without an error.
  removeFirst(*list, function, userData);
  if (!function) {
    recordError(QVO_TIMER_ERR_PARAM, QVO_SEVERITY_CALLER, "Null function ptr");
    return 1;
  }
  if (list->count == QVO_TIMER_LIST_SIZE) {
    recordError(QVO_TIMER_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, "Maximum number of active timers reached (%d)",
                QVO_TIMER_LIST_SIZE);
    return 1;
  }
  const int64_t due = int64_t(qvoTimerGetMs()) + int64_t(ms);
  int at = 0;
  while (at < list->count && list->entries[at].due <= due) ++at;  // after equal due times
  for (int i = list->count; i > at; --i) list->entries[i] = list->entries[i - 1];
  list->entries[at] = {due, function, userData, list->nextSequence++};
  ++list->count;
  return 0;
}

int32_t qvoTimerCancelTimer(qvoTimerFunction function, void* userData) {
  TimerList* list = t_list;
  if (!running() || !list) {
    recordError(QVO_TIMER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE);
    return 1;
  }
  if (!function) {
    recordError(QVO_TIMER_ERR_PARAM, QVO_SEVERITY_CALLER, "Null function ptr");
    return 1;
  }
  if (removeFirst(*list, function, userData)) return 0;
  recordError(QVO_TIMER_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED);
  return 1;
}

int32_t qvoTimerGetInt(int32_t property) {
  if (property == 0) return 1;
  recordError(QVO_TIMER_ERR_PARAM, QVO_SEVERITY_FAILURE);
  return -1;
}

// ---- the yield's entry points -----------------------------------------------------------------

int32_t qvoTimerNextDue(int64_t nowMs) {
  if (!running()) {
    recordError(QVO_TIMER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE);
    return -1;
  }
  const TimerList* list = t_list;
  if (!list || list->count == 0) return QVO_TIMER_NONE_DUE;
  const int64_t left = list->entries[0].due - nowMs;
  if (left <= 0) return 0;
  // A timer further away than 0x7ffffffe ms still exists: it must neither
  // read as due now nor as no timer at all.
  return left < QVO_TIMER_NONE_DUE ? int32_t(left) : QVO_TIMER_NONE_DUE - 1;
}

void qvoTimerFireDue(int64_t nowMs) {
  if (!running()) return;
  TimerList* list = t_list;
  if (!list) return;
  const uint64_t setBefore = list->nextSequence;
  qvoThreadRecord* const self = qvoThreadGetCurrent();
  for (;;) {
    // The list may change under every callback: look again from the start.
    int index = -1;
    for (int i = 0; i < list->count && list->entries[i].due <= nowMs; ++i) {
      if (list->entries[i].sequence < setBefore) {
        index = i;
        break;
      }
    }
    if (index < 0) return;
    const TimerEntry entry = list->entries[index];
    removeAt(*list, index);
    qvoStackCallApp(reinterpret_cast<const void*>(entry.function), 0, uintptr_t(entry.userData));
    if (self) qvoThreadWake(self);
    // A callback may have ended the thread's timers (its list went away).
    list = t_list;
    if (!list) return;
  }
}
