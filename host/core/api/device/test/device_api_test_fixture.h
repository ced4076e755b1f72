// Test fixture: the host as the boot starts it, the test body as the
// game's main on the engine thread, a clock the test moves (sleeps on the
// wake semaphore advance it instead of taking time) and device hooks that
// count the device tick.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/api/device/test/device_api_access.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/device/device_core.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/clock/timer_clock.h"

namespace device_api_test {

using callbacks_test::hostCall;

// One wait on the wake semaphore under the test clock.
struct Wait {
  int32_t timeoutMs;
  bool woken;  // ended early by a wake-up; no time passed
};

inline std::atomic<uint64_t> g_now{0};
inline std::vector<Wait> g_waits;
inline std::atomic<int> g_ticks{0};

inline uint64_t testNow() { return g_now.load(); }

// A wait the test clock serves at once: a pending wake-up ends it, else
// the whole time-out passes.
inline int testWait(qvoSemaphore* wake, int32_t timeoutMs) {
  if (qvoSemWait(wake, 0) == 0) {
    g_waits.push_back({timeoutMs, true});
    return 0;
  }
  g_waits.push_back({timeoutMs, false});
  if (timeoutMs < 0) {
    ADD_FAILURE() << "a wait without limit under the test clock";
    return 1;
  }
  g_now += uint64_t(timeoutMs);
  return 1;
}

// A wait until the test clock reads `untilMs`, served the same way.
inline int testWaitUntil(qvoSemaphore* wake, uint64_t untilMs) {
  const int32_t timeoutMs = int32_t(int64_t(untilMs - g_now.load()));
  if (qvoSemWait(wake, 0) == 0) {
    g_waits.push_back({timeoutMs, true});
    return 0;
  }
  g_waits.push_back({timeoutMs, false});
  if (timeoutMs > 0) g_now = untilMs;
  return 1;
}

inline constexpr qvoDeviceWaitPlatform kTestClock = {testNow, testWait, testWaitUntil};

inline void countTick() { ++g_ticks; }

inline int32_t slept() {
  int32_t total = 0;
  for (const Wait& wait : g_waits)
    if (!wait.woken) total += wait.timeoutMs;
  return total;
}

// Polls `condition` for at most five seconds.
template <typename Condition>
bool eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class DeviceApiTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    qvoDeviceHooksGet() = qvoDeviceHookDefaults;
    qvoDeviceHooksGet().socketPoll = countTick;
    g_ticks = 0;
    g_waits.clear();
    g_now = qvoTimerGetMs();
  }

  void TearDown() override {
    qvoDeviceWaitPlatformInUse() = &qvoDeviceRealWaitPlatform;
    qvoDeviceHooksGet() = qvoDeviceHookDefaults;
    HostTest::TearDown();
  }

  // The test clock from now on, at the ms clock's time, as if the last
  // full yield was `sinceFullYieldMs` ago.
  void useTestClock(uint64_t sinceFullYieldMs = 0) {
    // The ms clock's time, so that timers set now are due where the test
    // expects them.
    g_now = qvoTimerGetMs();
    qvoDeviceBlock().lastFullYieldMs = g_now - sinceFullYieldMs;
    qvoDeviceBlock().lastQuickTimerMs = g_now - 1;
    qvoDeviceWaitPlatformInUse() = &kTestClock;
  }

  uint64_t yield(int32_t ms) {
    return hostCall([ms] { return qvoDeviceYield(ms); });
  }
};

}  // namespace device_api_test
