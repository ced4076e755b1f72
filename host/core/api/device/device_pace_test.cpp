// Real time: the frame loop's sleep to the end of its frame.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "host/core/api/device/test/device_api_test_fixture.h"
#include "host/core/thread/clock/timer_clock.h"

namespace device_api_test {
namespace {

int64_t monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The game's loop reads the ms clock at its frame's start and yields the
// rest of its interval in whole milliseconds. The yield's sleep ends as
// the clock reads the frame's end, whatever part of a millisecond had
// gone by when the sleep began: a sleep of the whole wait from that moment
// ended up to a millisecond late, and a frame took 16 or 17 ms at random.
TEST_F(DeviceApiTest, AFullYieldWakesAsTheMsClockReadsItsEnd) {
  constexpr int32_t kWaitMs = 12;
  struct Pass {
    int64_t startNs, endNs;
    uint64_t startMs, returnedMs;
  };
  // The best of a few: a busy machine may wake any one of them late.
  int64_t bestPastEndUs = INT64_MAX;
  for (int i = 0; i < 5; ++i) {
    const Pass pass = hostCall([] {
      // Late in a millisecond of the ms clock (whose milliseconds are
      // the monotonic clock's).
      while (monotonicNs() % 1000000 < 700000) {
      }
      Pass p{};
      p.startMs = qvoTimerGetMs();
      p.startNs = monotonicNs();
      p.returnedMs = qvoDeviceYield(kWaitMs);
      p.endNs = monotonicNs();
      return p;
    });
    const int64_t endOfWaitNs = qvoTimerMsAbsoluteAt(pass.startMs + kWaitMs) * 1000000;
    if (pass.startNs / 1000000 != qvoTimerMsAbsoluteAt(pass.startMs)) continue;  // read across a tick
    EXPECT_GE(pass.returnedMs, pass.startMs + kWaitMs) << "never early";
    EXPECT_GE(pass.endNs, endOfWaitNs);
    bestPastEndUs = std::min(bestPastEndUs, (pass.endNs - endOfWaitNs) / 1000);
  }
  ASSERT_NE(bestPastEndUs, INT64_MAX);
  EXPECT_LT(bestPastEndUs, 500) << "the wait ran on past the millisecond its end fell in";
}

}  // namespace
}  // namespace device_api_test
