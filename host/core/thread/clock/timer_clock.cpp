#include "host/core/thread/clock/timer_clock.h"

#include <atomic>
#include <climits>
#include <ctime>

#include "host/core/device/device_core.h"

namespace {

constexpr int64_t kNoBase = INT64_MIN;
// Process-wide: it survives Timer restarts, so the ms clock does too.
std::atomic<int64_t> g_clockBase{kNoBase};

// The clock part of state block 20. Written without a lock: concurrent
// first computations store the same values.
struct ClockState {
  std::atomic<int64_t> localOffsetMs{0};
  std::atomic<int64_t> localOffsetAtMs{0};  // ms clock of the last computation
  std::atomic<bool> localOffsetValid{false};
  std::atomic<int64_t> utcOffsetMs{0};
  std::atomic<bool> utcOffsetValid{false};
};
ClockState g_clock;

int64_t clockMs(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t clockBase() {
  int64_t base = g_clockBase.load(std::memory_order_acquire);
  if (base != kNoBase) return base;
  qvoTimerSetClockBase();
  return g_clockBase.load(std::memory_order_acquire);
}

// Offset of local time from UTC at `seconds` since 1970, under the current
// TZ rules (read again on every call, so a changed TZ takes effect).
int64_t localOffsetAt(time_t seconds) {
  tzset();
  tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return int64_t(local.tm_gmtoff) * 1000;
}

bool moduleAtLeast(int major, int minor) {
  const qvoDeviceCoreBlock& device = qvoDeviceBlock();
  return device.moduleVersionMajor > major ||
         (device.moduleVersionMajor == major && device.moduleVersionMinor >= minor);
}

int64_t floorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

int64_t qvoTimerMsAbsolute() { return clockMs(CLOCK_MONOTONIC); }

void qvoTimerSetClockBase() {
  int64_t expected = kNoBase;
  g_clockBase.compare_exchange_strong(expected, qvoTimerMsAbsolute(), std::memory_order_acq_rel);
}

uint64_t qvoTimerGetMs() { return uint64_t(qvoTimerMsAbsolute() - clockBase()); }

uint64_t qvoTimerGetUST() { return qvoTimerGetMs(); }

int64_t qvoTimerMsAbsoluteAt(uint64_t ms) { return int64_t(ms) + clockBase(); }

uint64_t qvoTimerGetUSTNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

uint64_t qvoTimerGetUTC() {
  const int64_t absolute = qvoTimerMsAbsolute();
  if (!g_clock.utcOffsetValid.load(std::memory_order_acquire)) {
    // Taken to the millisecond (whole seconds would put UTC up to a second
    // off for the whole run); clock steps after this are not followed.
    g_clock.utcOffsetMs.store(clockMs(CLOCK_REALTIME) - qvoTimerMsAbsolute(), std::memory_order_relaxed);
    g_clock.utcOffsetValid.store(true, std::memory_order_release);
  }
  return uint64_t(absolute + g_clock.utcOffsetMs.load(std::memory_order_relaxed));
}

int64_t qvoTimerGetLocaltimeOffset(const uint64_t* utcMs) {
  if (utcMs && moduleAtLeast(4, 33)) return localOffsetAt(time_t(floorDiv(int64_t(*utcMs), 1000)));
  const int64_t now = int64_t(qvoTimerGetMs());
  if (!g_clock.localOffsetValid.load(std::memory_order_acquire) ||
      now - g_clock.localOffsetAtMs.load(std::memory_order_relaxed) > 1000) {
    g_clock.localOffsetMs.store(localOffsetAt(time(nullptr)), std::memory_order_relaxed);
    g_clock.localOffsetAtMs.store(now, std::memory_order_relaxed);
    g_clock.localOffsetValid.store(true, std::memory_order_release);
  }
  return g_clock.localOffsetMs.load(std::memory_order_relaxed);
}

void qvoTimerClockReset() {
  g_clock.localOffsetValid.store(false);
  g_clock.localOffsetMs.store(0);
  g_clock.localOffsetAtMs.store(0);
  g_clock.utcOffsetValid.store(false);
  g_clock.utcOffsetMs.store(0);
}
