// The vibra device: refused on this host, and with a start that succeeds
// (as on a host with a motor) its threshold, enabled flag and the shake of
// the main window against a test clock.
#include "host/devices/services/vibra/vibra.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/config/config.h"
#include "host/core/system/subsystems.h"
#include "host/devices/services/vibra/test/vibra_access.h"

namespace {

using callbacks_test::DeviceError;
using callbacks_test::takeDeviceError;

// The test clock's time, which tickAfter advances by hand.
uint64_t g_nowMs = 0;
// Every window move the shake asks for, as (dx, dy) pairs.
std::vector<std::pair<int32_t, int32_t>> g_moves;

uint64_t testClock() { return g_nowMs; }
void recordMove(int32_t dx, int32_t dy) { g_moves.emplace_back(dx, dy); }
// A platform start that succeeds, standing in for a host with a motor.
int started() { return 0; }

// Takes the device's last recorded error, so each check sees only what the preceding call
// recorded.
DeviceError vibraError() { return takeDeviceError(QVO_DEVICE_VIBRA); }

class VibraTest : public callbacks_test::HostTest {
 protected:
  // The shake state is process-wide, so it is reset for each test. A null start member keeps the
  // host's failing start until startDevice chooses one.
  void SetUp() override {
    HostTest::SetUp();
    g_nowMs = 100000;
    g_moves.clear();
    qvoVibraTestAccess::ResetShake();
    platform_ = {nullptr, testClock, recordMove};
  }
  // Restores the host's whole platform so later tests do not run on this fixture's clock.
  void TearDown() override {
    HostTest::TearDown();
    qvoVibraTestAccess::SetPlatform(nullptr);
  }

  // Starts the device through the subsystem table, with the host's own
  // platform start or one that succeeds.
  void startDevice(bool withMotor) {
    // Without a motor the null member keeps startOnThisHost, which returns 1, so the subsystem
    // must stay inactive.
    platform_.start = withMotor ? started : nullptr;
    qvoVibraTestAccess::SetPlatform(&platform_);
    qvoSubsystemsInit(QVO_SUBSYSTEM_VIBRA);
    ASSERT_EQ(qvoSubsystemIsActive(QVO_SUBSYSTEM_VIBRA), withMotor);
  }

  // Ticks at `ms` after the current test time.
  size_t tickAfter(uint64_t ms) {
    // Returns how many window moves this one tick made.
    const size_t before = g_moves.size();
    g_nowMs += ms;
    qvoVibraTick(0);
    return g_moves.size() - before;
  }

  qvoVibraPlatform platform_{};
};

TEST_F(VibraTest, OnThisHostTheDeviceNeverStartsAndRefusesEveryRequest) {
  startDevice(false);
  EXPECT_EQ(qvoVibraVibrate(170, 500), 1);
  EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_UNAVAIL, 1, ""}));
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_ZERO), 0);
  // qvoVibraInit sets enabled to 1 before calling the platform start, so the flag reads 1 even
  // though the start failed.
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_ENABLED), 1) << "set by the start before the platform failed";
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_THRESHOLD), 0);
  EXPECT_EQ(vibraError().code, QVO_ERR_NONE);
  EXPECT_EQ(qvoVibraSetInt(QVO_VIBRA_PROP_THRESHOLD, 5), 1);
  EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_UNAVAIL, 1, ""}));
  qvoVibraStop();
  EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_UNAVAIL, 1, ""}));
  tickAfter(0);
  // The refused vibration leaves endMs at 0, so each tick returns before stepping.
  EXPECT_EQ(tickAfter(1000), 0u) << "the window never moves";
}

TEST_F(VibraTest, TheDisableSettingLeavesTheDeviceOff) {
  // Even with a start that succeeds, this setting keeps the subsystem inactive, and requests get
  // the unavailable error.
  qvoConfigSetString("qvo", "DisableVibra", "1");
  platform_.start = started;
  qvoVibraTestAccess::SetPlatform(&platform_);
  qvoSubsystemsInit(QVO_SUBSYSTEM_VIBRA);
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_VIBRA));
  EXPECT_EQ(qvoVibraVibrate(200, 100), 1);
  EXPECT_EQ(vibraError().code, QVO_VIBRA_ERR_UNAVAIL);
}

TEST_F(VibraTest, UnknownPropertiesAreOutOfRange) {
  startDevice(false);
  // Both the getter and the setter check the property range before the device's state, so all
  // three values get the range error while the device is off.
  for (int32_t property : {3, -1, 100}) {
    EXPECT_EQ(qvoVibraGetInt(property), -1) << property;
    EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_PARAM, 1, "enum out of range"})) << property;
    EXPECT_EQ(qvoVibraSetInt(property, 1), 1) << property;
    EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_PARAM, 1, "enum out of range"})) << property;
  }
}

TEST_F(VibraTest, WithAMotorTheLevelsLowByteMeetsTheThreshold) {
  startDevice(true);
  ASSERT_EQ(qvoVibraSetInt(QVO_VIBRA_PROP_THRESHOLD, 100), 0);
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_THRESHOLD), 100);
  // The middle field of each expected error is 1 for failures and 0 for the threshold and disabled
  // refusals. Levels 356 and -1 pass because their low bytes are 100 and 255.
  const struct Case {
    int32_t level;
    int32_t result;
    DeviceError error;
  } cases[] = {
      {356, 0, {0, 0, ""}},  // low byte 100
      {100, 0, {0, 0, ""}},
      {99, 1, {QVO_VIBRA_ERR_DISABLED, 0, "Vibra threshold too high for level 99"}},
      {256 + 7, 1, {QVO_VIBRA_ERR_DISABLED, 0, "Vibra threshold too high for level 7"}},
      {-1, 0, {0, 0, ""}},  // low byte 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvoVibraVibrate(c.level, 500), c.result) << c.level;
    EXPECT_EQ(vibraError(), c.error) << c.level;
  }
}

TEST_F(VibraTest, WithAMotorTheEnabledFlagAndPropertyZero) {
  startDevice(true);
  ASSERT_EQ(qvoVibraSetInt(QVO_VIBRA_PROP_ENABLED, 0), 0);
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_ENABLED), 0);
  EXPECT_EQ(qvoVibraVibrate(255, 500), 1);
  EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_DISABLED, 0, "Vibra is set to disabled"}));
  // Any non-zero value is stored as 1.
  ASSERT_EQ(qvoVibraSetInt(QVO_VIBRA_PROP_ENABLED, 7), 0);
  EXPECT_EQ(qvoVibraGetInt(QVO_VIBRA_PROP_ENABLED), 1);
  // PROP_ZERO is in range but cannot be set, so the setter's default case records a parameter
  // error with no detail.
  EXPECT_EQ(qvoVibraSetInt(QVO_VIBRA_PROP_ZERO, 1), 1);
  EXPECT_EQ(vibraError(), (DeviceError{QVO_VIBRA_ERR_PARAM, 1, ""}));
}

// After 1000 ms, lastStepMs is pulled up to now-150. Steps are due while lastStepMs+30 < now, so
// they land at now-120, now-90, now-60 and now-30, four in all. At now-30 the test is 30 < 30,
// which is false.
TEST_F(VibraTest, ALateTickCatchesUpAtMostFourSteps) {
  startDevice(true);
  tickAfter(0);  // the first tick of the process starts the step clock
  ASSERT_EQ(qvoVibraVibrate(255, 5000), 0);
  EXPECT_EQ(tickAfter(1000), 4u) << "not 33";
}

// After 65 ms, steps at 30 and 60 are due (90 < 65 fails). At 90 the check 90 < 90 fails, and at
// 91 it passes.
TEST_F(VibraTest, ATickKeepsWhatIsLeftOfAStepForTheNext) {
  startDevice(true);
  tickAfter(0);
  ASSERT_EQ(qvoVibraVibrate(255, 5000), 0);
  EXPECT_EQ(tickAfter(65), 2u);
  EXPECT_EQ(tickAfter(25), 0u) << "90 ms: the third step is due after it";
  EXPECT_EQ(tickAfter(1), 1u) << "91 ms";
}

// Ticking every 31 ms gives one step per tick. Of steps 7 to 23, the nine odd ones move +1 and the
// eight even ones -1, which sums to 1.
TEST_F(VibraTest, OneCycleRestsSevenStepsThenJigglesAndEndsOnePixelRight) {
  startDevice(true);
  tickAfter(0);
  ASSERT_EQ(qvoVibraVibrate(255, 60000), 0);
  while (g_moves.size() < QVO_VIBRA_SHAKE_STEPS) tickAfter(31);
  int32_t sumX = 0;
  for (size_t i = 0; i < g_moves.size(); ++i) {
    EXPECT_EQ(g_moves[i].second, 0) << i;
    EXPECT_EQ(g_moves[i].first, i < 7 ? 0 : i % 2 ? 1 : -1) << i;
    sumX += g_moves[i].first;
  }
  EXPECT_EQ(sumX, 1);
  EXPECT_EQ(qvoVibraTestAccess::ShakeStep(), 0) << "wrapped from 23";
}

// The end is 100100, so a tick at 100095 makes steps at 30, 60 and 90 ms. For the second vibration
// the catch-up limit gives four steps, and after the stop endMs is 0, so nothing moves.
TEST_F(VibraTest, TheShakeStopsAtTheEndTimeOrOnStop) {
  startDevice(true);
  tickAfter(0);
  ASSERT_EQ(qvoVibraVibrate(255, 100), 0);
  EXPECT_EQ(tickAfter(95), 3u);
  EXPECT_EQ(tickAfter(100), 0u) << "past the end";
  ASSERT_EQ(qvoVibraVibrate(255, 1000), 0);
  EXPECT_GT(tickAfter(100), 0u);
  qvoVibraStop();
  EXPECT_EQ(vibraError().code, QVO_ERR_NONE);
  EXPECT_EQ(tickAfter(100), 0u);
}

}  // namespace
