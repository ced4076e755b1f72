// One-shot timers: every application thread has its own list of up to 32,
// fired in due order inside that thread's yields.
#pragma once

#include <cstdint>

constexpr int QVO_TIMER_LIST_SIZE = 32;
// qvoTimerNextDue's answer for an empty list.
constexpr int32_t QVO_TIMER_NONE_DUE = 0x7fffffff;

enum qvoTimerErrorCode : int32_t {
  QVO_TIMER_ERR_NONE = 0,
  QVO_TIMER_ERR_PARAM = 1,
  QVO_TIMER_ERR_TOO_MANY = 2,
  QVO_TIMER_ERR_ALREADY_REG = 3,
  QVO_TIMER_ERR_NOT_FOUND = 4,
  QVO_TIMER_ERR_UNAVAIL = 5,
};

// A timer callback: function(0, userData) on the application stack.
using qvoTimerFunction = int32_t (*)(void* systemData, void* userData);

// ---- subsystem (Timer, state block 20) -------------------------------------------------
// Start: the clock base (first start only), the yield's time stamps and the
// calling thread's list. Stop: that list and the clock state.
int qvoTimerInit();
int qvoTimerTerminate();

// The calling thread's list, created zeroed (a second call keeps it) and
// freed; the thread core calls them at attach and detach.
void qvoTimerThreadInit();
void qvoTimerThreadTerminate();

// ---- API ----------------------------------------------------------------------------------
// Sets a one-shot timer `ms` from now; the same (function, userData) set
// again is re-armed. 0, or 1 with the error recorded.
int32_t qvoTimerSetTimer(uint32_t ms, qvoTimerFunction function, void* userData);
int32_t qvoTimerCancelTimer(qvoTimerFunction function, void* userData);
// Property 0 gives 1; any other records PARAM and gives -1.
int32_t qvoTimerGetInt(int32_t property);

// ---- the yield's entry points --------------------------------------------------------------
// Milliseconds from `nowMs` until the calling thread's first timer is due: 0
// when due, QVO_TIMER_NONE_DUE without timers, -1 (UNAVAIL) while Timer is
// off.
int32_t qvoTimerNextDue(int64_t nowMs);
// Runs the calling thread's timers due at `nowMs`, earliest first, timers
// with equal due times in the order they were set; the thread's yield is
// woken after each. A timer set while they run waits for the next call.
// API lock held, as host code runs.
void qvoTimerFireDue(int64_t nowMs);
