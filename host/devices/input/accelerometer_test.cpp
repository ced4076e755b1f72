/*
 * Checks the accelerometer API on a host with no sensor, calling it on the host through hostCall
 * and reading each device error through takeDeviceError, which takes it away. Starts always fail
 * with UNAVAIL and readings stay 0. Only property 0 is accepted. Settings are read when the
 * subsystem starts, with the damping clamped. Once the subsystem is terminated, Start, Stop and
 * the readings answer UNAVAIL.
 */
#include <gtest/gtest.h>

#include "host/boot/subsystem_start.h"
#include "host/devices/input/test/input_test_support.h"
#include "host/devices/input/test/input_access.h"

namespace input_test {
namespace {

using Accelerometer = InputTest;

// The error read when nothing was recorded: code 0, severity 0, no detail.
const DeviceError kNone{0, 0, ""};
const DeviceError kUnavailable{QVO_ACCELEROMETER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, ""};

DeviceError lastError() { return takeDeviceError(QVO_DEVICE_ACCELEROMETER); }

TEST_F(Accelerometer, StartingFailsForWantOfASensorAndReadingsStayZero) {
  EXPECT_EQ(hostCall([] { return qvoAccelerometerStart(); }), 1);
  EXPECT_EQ(lastError(), kUnavailable);
  EXPECT_EQ(hostCall([] { return qvoAccelerometerGetError(); }), 0) << "taken by the read above";
  EXPECT_EQ(hostCall([] { return qvoAccelerometerStart(); }), 1) << "every attempt fails";
  // Nothing took the second start's error, so GetError still returns it.
  EXPECT_EQ(hostCall([] { return qvoAccelerometerGetError(); }), QVO_ACCELEROMETER_ERR_UNAVAIL);
  // The start set (0, 0, -1000) before the sensor failed; nothing started.
  EXPECT_EQ(hostCall([] { return qvoAccelerometerGetX(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoAccelerometerGetY(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoAccelerometerGetZ(); }), 0);
  // The zero readings record nothing: the subsystem is active, just not started.
  EXPECT_EQ(lastError(), kNone);
}

TEST_F(Accelerometer, StopWithoutAStartDoesNothing) {
  hostCall([] { qvoAccelerometerStop(); });
  EXPECT_EQ(lastError(), kNone);
}

TEST_F(Accelerometer, PropertyZeroIsTheOnlyOne) {
  struct Case {
    int32_t property;
    int32_t result;
    DeviceError error;
  } cases[] = {{0, 0, kNone},
               {1, -1, {QVO_ACCELEROMETER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
               {-1, -1, {QVO_ACCELEROMETER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}}};
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall([&] { return qvoAccelerometerGetInt(c.property); }), c.result) << c.property;
    EXPECT_EQ(lastError(), c.error) << c.property;
  }
}

TEST_F(Accelerometer, SettingsAreReadOnceAtStartWithTheDampingClamped) {
  struct Case {
    const char* damping;
    int32_t stored;
  } cases[] = {{"150", 99}, {"-5", 0}, {"42", 42}, {"99", 99}, {nullptr, 0}};
  for (const Case& c : cases) {
    // Settings are cleared each round, so a damping value from an earlier case cannot reach the
    // unset case.
    freshSettings();
    if (c.damping) setting("AccelDampingFactor", c.damping);
    setting("AccelFlipY", "1");
    setting("AccelScaleFactor", "3");
    setting("AccelRot", "2");
    // The settings are read only by the subsystem's init, so it has to restart before the new
    // values show.
    restart(QVO_SUBSYSTEM_ACCELEROMETER);
    const qvoAccelerometerSettings read = qvoInputTestAccess::AccelerometerSettings();
    EXPECT_EQ(read.dampingFactor, c.stored) << (c.damping ? c.damping : "absent");
    EXPECT_FALSE(read.flipX);
    EXPECT_TRUE(read.flipY);
    EXPECT_EQ(read.scaleFactor, 3);
    EXPECT_EQ(read.rotation, 2);
  }
}

// Terminating the subsystem first means every call below meets an inactive device.
TEST_F(Accelerometer, AStoppedDeviceAnswersUnavailable) {
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_ACCELEROMETER);
  struct Case {
    const char* name;
    int32_t (*call)();
    int32_t result;
    DeviceError error;
  } cases[] = {
      {"start", [] { return qvoAccelerometerStart(); }, 1, kUnavailable},
      {"stop", [] { return qvoAccelerometerStop(), 0; }, 0, kUnavailable},
      {"x", [] { return qvoAccelerometerGetX(); }, 0, kUnavailable},
      {"z", [] { return qvoAccelerometerGetZ(); }, 0, kUnavailable},
      {"property 0 does not look", [] { return qvoAccelerometerGetInt(0); }, 0, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    EXPECT_EQ(lastError(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace input_test
