#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/core/api/device/test/device_api_test_fixture.h"
#include "host/core/device/thread_state.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timers.h"

namespace device_api_test {
namespace {

constexpr int32_t kEventId = 5;  // a device callback id the device API leaves alone

std::atomic<int> g_timerRuns{0};
std::atomic<int> g_eventRuns{0};
std::atomic<bool> g_unyieldInEvent{false};
std::atomic<qvoThreadRecord*> g_eventThread{nullptr};

int32_t onTimer(void*, void*) {
  ++g_timerRuns;
  return 0;
}

int32_t onEvent(void*, void*) {
  ++g_eventRuns;
  g_eventThread = qvoThreadGetCurrent();
  if (g_unyieldInEvent) qvoDeviceUnYield();
  return 0;
}

class DeviceYield : public DeviceApiTest {
 protected:
  void SetUp() override {
    DeviceApiTest::SetUp();
    g_timerRuns = 0;
    g_eventRuns = 0;
    g_unyieldInEvent = false;
    g_eventThread = nullptr;
    ASSERT_EQ(hostCall([] { return qvoDeviceRegister(kEventId, onEvent, nullptr); }), 0);
  }

  // An event for the engine thread raised outside its yield: it waits in
  // the queue for the next yield.
  void queueEvent() {
    hostCall([] { return qvoCallbacksQueue(QVO_DEVICE_DEVICE, kEventId, nullptr, 0, 0, 0, nullptr, nullptr); });
  }
  void setTimer(uint32_t ms) {
    ASSERT_EQ(hostCall([ms] { return qvoTimerSetTimer(ms, onTimer, nullptr); }), 0);
  }
};

// The process-wide rule: a yield that would end within 10 ms of the last
// full yield only runs due timers and the queue; otherwise it is a full
// yield with the device tick and the wait.
TEST_F(DeviceYield, OnlyAFullYieldTicksAndSleepsAndOneComesEveryTenMs) {
  struct Case {
    const char* name;
    uint64_t sinceFullYieldMs;
    int32_t ms;
    bool ticks;
    int32_t sleptMs;
  } cases[] = {
      {"0 ms just after a full yield", 0, 0, false, 0},
      {"0 ms, 9 ms after", 9, 0, false, 0},
      {"0 ms, 10 ms after", 10, 0, true, 0},
      {"4 ms, 5 ms after", 5, 4, false, 0},
      {"5 ms, 5 ms after", 5, 5, true, 5},
      {"10 ms at once", 0, 10, true, 10},
      {"check only, just after", 0, -1, false, 0},
      {"check only, 20 ms after", 20, -1, false, 0},
  };
  for (const Case& c : cases) {
    useTestClock(c.sinceFullYieldMs);
    g_ticks = 0;
    g_waits.clear();
    const uint64_t start = g_now;
    EXPECT_EQ(yield(c.ms), start + uint64_t(c.sleptMs)) << c.name;
    EXPECT_EQ(g_ticks > 0, c.ticks) << c.name;
    EXPECT_EQ(slept(), c.sleptMs) << c.name;
    // A full yield starts the next 10 ms.
    EXPECT_EQ(qvoDeviceBlock().lastFullYieldMs, c.ticks ? g_now.load() : start - c.sinceFullYieldMs) << c.name;
  }
}

TEST_F(DeviceYield, AQuickYieldRunsDueTimersAndTheQueueButNoTick) {
  setTimer(0);
  queueEvent();
  useTestClock();  // just after the last full yield
  yield(0);
  EXPECT_EQ(g_timerRuns, 1);
  EXPECT_EQ(g_eventRuns, 1);
  EXPECT_EQ(g_ticks, 0);
  EXPECT_TRUE(g_waits.empty());
}

TEST_F(DeviceYield, TimersAndEventsRunOnlyInsideTheYield) {
  setTimer(0);
  queueEvent();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_timerRuns, 0);
  EXPECT_EQ(g_eventRuns, 0);
  yield(0);
  EXPECT_EQ(g_timerRuns, 1);
  EXPECT_EQ(g_eventRuns, 1);
  EXPECT_EQ(g_eventThread.load(), engine_);
}

TEST_F(DeviceYield, ACheckOnlyYieldRunsNothing) {
  setTimer(0);
  queueEvent();
  for (uint64_t since : {uint64_t{0}, uint64_t{50}}) {
    useTestClock(since);
    g_ticks = 0;
    yield(-1);
    EXPECT_EQ(g_timerRuns, 0) << since;
    EXPECT_EQ(g_eventRuns, 0) << since;
    EXPECT_EQ(g_ticks, 0) << since;
    EXPECT_TRUE(g_waits.empty()) << since;
  }
}

// The timer's wake-up ends the yield: it returns when the timer has run.
TEST_F(DeviceYield, AYieldSleepsUntilItsTimerIsDueAndRunsIt) {
  setTimer(20);
  useTestClock(100);
  const uint64_t start = g_now;
  const uint64_t end = yield(50);
  EXPECT_EQ(g_timerRuns, 1);
  ASSERT_FALSE(g_waits.empty());
  EXPECT_LE(g_waits[0].timeoutMs, 20);  // the wait ends at the timer
  EXPECT_GE(g_waits[0].timeoutMs, 10);
  EXPECT_LE(end - start, 20u);
  EXPECT_EQ(end, g_now.load());
}

// Running an event for the thread ends its yield (the delivery wakes it),
// as does an unyield from a callback; a yield without either sleeps its
// time, and the mark ends one yield only.
TEST_F(DeviceYield, AnEventOrAnUnyieldEndsTheYield) {
  struct Case {
    const char* name;
    bool event;
    bool unyieldInEvent;
    int32_t sleptMs;
  } cases[] = {
      {"nothing happens", false, false, 50},
      {"an event runs", true, false, 0},
      {"its callback unyields", true, true, 0},
  };
  for (const Case& c : cases) {
    g_unyieldInEvent = c.unyieldInEvent;
    if (c.event) queueEvent();
    useTestClock(100);
    g_waits.clear();
    yield(50);
    EXPECT_EQ(slept(), c.sleptMs) << c.name;
    g_waits.clear();
    yield(50);
    EXPECT_EQ(slept(), 50) << c.name;
  }
}

// Real time: an event raised on another thread wakes the sleeping engine
// thread, which runs it inside its yield and returns long before 5 s.
TEST_F(DeviceYield, AnEventFromAnotherThreadEndsTheSleepEarly) {
  std::atomic<bool> stop{false};
  std::thread raiser([&] {
    // Again and again, so that one arrives while the engine thread sleeps.
    while (!stop) {
      qvoCallbacksQueue(QVO_DEVICE_DEVICE, kEventId, nullptr, 0, 0, 0, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3 && g_eventRuns == 0; ++i) yield(5000);
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  raiser.join();
  EXPECT_GE(g_eventRuns, 1);
  EXPECT_EQ(g_eventThread.load(), engine_);
  EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(DeviceYield, YieldUntilEventWaitsForAnEvent) {
  std::atomic<bool> waiting{false};
  std::thread raiser([&] {
    ASSERT_TRUE(eventually([&] { return waiting.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Delivery ends the wait of every thread that waits for an event.
    qvoCallbacksQueue(QVO_DEVICE_DEVICE, kEventId, nullptr, 0, 0, 0, nullptr, nullptr);
  });
  waiting = true;
  const auto start = std::chrono::steady_clock::now();
  hostCall([] { qvoDeviceYieldUntilEvent(0); });
  const auto took = std::chrono::steady_clock::now() - start;
  raiser.join();
  EXPECT_EQ(g_eventRuns, 1);
  EXPECT_GE(took, std::chrono::milliseconds(40));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(DeviceYield, YieldUntilEventReturnsAtOnceAfterAQuitRequest) {
  hostCall([] { qvoDeviceRequestQuit(); });
  useTestClock(100);
  hostCall([] { qvoDeviceYieldUntilEvent(0); });
  EXPECT_TRUE(g_waits.empty());
  EXPECT_GT(g_ticks, 0);  // a yield of 0 ms took place
}

TEST_F(DeviceYield, AThreadWithoutDeviceStateOnlyGetsTheTime) {
  useTestClock(100);
  uint64_t answer = 0;
  std::thread other([&] { answer = qvoDeviceYield(50); });
  other.join();
  EXPECT_EQ(answer, g_now.load());
  EXPECT_TRUE(g_waits.empty());
  EXPECT_EQ(g_ticks, 0);
}

TEST_F(DeviceYield, SleepWaitsItsTimeAndRunsNoEvents) {
  useTestClock();
  queueEvent();
  const uint64_t start = g_now;
  hostCall([] { qvoDeviceSleep(30); });
  EXPECT_EQ(g_now - start, 30u);
  EXPECT_EQ(g_eventRuns, 0);
  // A wake-up ends one wait; the sleep waits again for the rest.
  g_waits.clear();
  qvoSemPost(qvoDeviceYieldState()->wakeSemaphore);
  hostCall([] { qvoDeviceSleep(30); });
  ASSERT_EQ(g_waits.size(), 2u);
  EXPECT_TRUE(g_waits[0].woken);
  EXPECT_EQ(slept(), 30);
  EXPECT_EQ(g_eventRuns, 0);
}

}  // namespace
}  // namespace device_api_test
