/*
 * Gives milliseconds on the monotonic clock, counted from a base read once at static
 * initialization.
 */
#include "host/core/thread/timers/timer_clock.h"

#include <ctime>

namespace {
uint64_t monotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}
const uint64_t g_timeBase = monotonicMs();
}  // namespace

uint64_t qvoTimerGetMs() { return monotonicMs() - g_timeBase; }
