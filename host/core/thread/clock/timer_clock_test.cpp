#include "host/core/thread/clock/timer_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/device/device_core.h"
#include "host/core/system/subsystems.h"

namespace {

using namespace std::chrono_literals;

// Sets TZ for the test and puts the old value back afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// The module version the local-time offset asks for.
void setModuleVersion(uint8_t major, uint8_t minor) {
  qvoDeviceBlock().moduleVersionMajor = major;
  qvoDeviceBlock().moduleVersionMinor = minor;
}

class Clocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_TIMER), 0); }
  void TearDown() override {
    setModuleVersion(0, 0);
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  }
};

// Each reading is bracketed by the other clock's, so that a thread held off
// the processor between two readings (a loaded machine) changes nothing.
TEST_F(Clocks, MillisecondClockAdvancesWithRealTime) {
  const auto wallStart = std::chrono::steady_clock::now();
  const uint64_t start = qvoTimerGetMs();
  std::this_thread::sleep_for(30ms);
  const uint64_t elapsed = qvoTimerGetMs() - start;
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart);
  EXPECT_GE(elapsed, 29u);
  EXPECT_LE(int64_t(elapsed), wall.count() + 1);
  const uint64_t before = qvoTimerGetMs();
  const uint64_t ust = qvoTimerGetUST();
  EXPECT_LE(before, ust);
  EXPECT_LE(ust, qvoTimerGetMs());
  // The nanosecond counter runs on the same clock as the absolute ms.
  const int64_t ms = qvoTimerMsAbsolute();
  const int64_t fromNs = int64_t(qvoTimerGetUSTNanoseconds() / 1000000u);
  EXPECT_GE(fromNs, ms);
  EXPECT_LE(fromNs, qvoTimerMsAbsolute());
}

TEST_F(Clocks, MillisecondClockNeverStepsBackAcrossARestart) {
  const uint64_t before = qvoTimerGetMs();
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_TIMER);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_TIMER), 0);
  EXPECT_GE(qvoTimerGetMs(), before);
}

TEST_F(Clocks, UtcFollowsTheSystemClock) {
  timespec real;
  clock_gettime(CLOCK_REALTIME, &real);
  const int64_t realMs = int64_t(real.tv_sec) * 1000 + real.tv_nsec / 1000000;
  const int64_t utc = int64_t(qvoTimerGetUTC());
  EXPECT_LE(std::abs(utc - realMs), 500);
  std::this_thread::sleep_for(20ms);
  const int64_t later = int64_t(qvoTimerGetUTC());
  EXPECT_GE(later - utc, 19);
  EXPECT_LE(later - utc, 5000);
}

TEST_F(Clocks, LocalOffsetAtAnInstantFollowsTheZoneRules) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  setModuleVersion(4, 33);
  struct Case {
    const char* name;
    uint64_t utcMs;
    int64_t offset;
  } cases[] = {
      {"July 2024", 1720000000000u, 7200000},
      {"January 2024", 1705000000000u, 3600000},
      {"an hour before the autumn change (2024-10-27 00:00 UTC)", 1729987200000u, 7200000},
      {"just after it (01:00 UTC)", 1729990800000u, 3600000},
  };
  for (const Case& c : cases) EXPECT_EQ(qvoTimerGetLocaltimeOffset(&c.utcMs), c.offset) << c.name;

  ScopedTimeZone west("EST5EDT,M3.2.0,M11.1.0");
  const uint64_t july = 1720000000000u;
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(&july), -4 * 3600000);
}

TEST_F(Clocks, CurrentOffsetForOlderModulesAndWithoutAnInstant) {
  ScopedTimeZone zone("XYZ-5:30");  // no daylight saving: the same all year
  // Started again: the cached offset belongs to the zone before.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_TIMER);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_TIMER), 0);
  const uint64_t winter = 1705000000000u;
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(nullptr), 19800000);
  setModuleVersion(4, 32);
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(&winter), 19800000);
  setModuleVersion(5, 0);
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(&winter), 19800000);

  // The current offset is kept for a second: a zone change shows after it.
  ScopedTimeZone other("ABC+3");
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(nullptr), 19800000);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_TIMER);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_TIMER), 0);
  EXPECT_EQ(qvoTimerGetLocaltimeOffset(nullptr), -3 * 3600000);
}

}  // namespace
