// The accelerometer's generic part and its platform part, which on this
// host finds no sensor.
#include "host/devices/input/accelerometer.h"

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"

namespace {

// State block 27. Only the engine thread (and the game's threads, under
// the API lock) reach it.
struct AccelerometerBlock {
  int32_t x, y, z;
  uint8_t flipX, flipY, flipZ;
  int32_t dampingFactor;
  int32_t scaleFactor;
  int32_t rotation;
  uint8_t started;
  int32_t sensorRunning;  // the platform part's own flag
};

AccelerometerBlock g_accelerometer;

bool accelerometerActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_ACCELEROMETER); }

void accelerometerUnavailable() {
  qvoErrorRecord(QVO_DEVICE_ACCELEROMETER, QVO_ACCELEROMETER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
}

// ---- the platform part: no sensor -------------------------------------------------------------

int qvoAccelerometerInit_platform() {
  g_accelerometer.x = 0;
  g_accelerometer.y = -644;
  g_accelerometer.z = -764;
  return 0;
}

int32_t qvoAccelerometerStart_platform() {
  g_accelerometer.sensorRunning = 0;
  accelerometerUnavailable();
  return 1;
}

void qvoAccelerometerStop_platform() { g_accelerometer.sensorRunning = 0; }

int32_t reading(int32_t AccelerometerBlock::*axis) {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return 0;
  }
  return g_accelerometer.started ? g_accelerometer.*axis : 0;
}

}  // namespace

int qvoAccelerometerInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_ACCELEROMETER, &g_accelerometer, sizeof g_accelerometer);
  qvoErrorSuspendScope internal;
  g_accelerometer.flipX = qvoSettingGetBoolDefault("AccelFlipX", false) ? 1 : 0;
  g_accelerometer.flipY = qvoSettingGetBoolDefault("AccelFlipY", false) ? 1 : 0;
  g_accelerometer.flipZ = qvoSettingGetBoolDefault("AccelFlipZ", false) ? 1 : 0;
  if (qvoAccelerometerInit_platform() != 0) {
    qvoStateBlockRelease(QVO_STATE_BLOCK_ACCELEROMETER, &g_accelerometer, sizeof g_accelerometer);
    return 1;
  }
  const int32_t damping = qvoSettingGetIntDefault("AccelDampingFactor", 0);
  g_accelerometer.dampingFactor = damping > 99 ? 99 : damping < 0 ? 0 : damping;
  g_accelerometer.scaleFactor = qvoSettingGetIntDefault("AccelScaleFactor", 0);
  g_accelerometer.rotation = qvoSettingGetIntDefault("AccelRot", 0);
  return 0;
}

int qvoAccelerometerTerminate() {
  qvoAccelerometerStop_platform();
  qvoStateBlockRelease(QVO_STATE_BLOCK_ACCELEROMETER, &g_accelerometer, sizeof g_accelerometer);
  return 0;
}

int32_t qvoAccelerometerStart() {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return 1;
  }
  if (g_accelerometer.started) return 0;
  g_accelerometer.x = 0;
  g_accelerometer.y = 0;
  g_accelerometer.z = -1000;
  if (qvoAccelerometerStart_platform() != 0) return 1;
  g_accelerometer.started = 1;
  return 0;
}

void qvoAccelerometerStop() {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return;
  }
  if (!g_accelerometer.started) return;
  qvoAccelerometerStop_platform();
  g_accelerometer.started = 0;
}

int32_t qvoAccelerometerGetX() { return reading(&AccelerometerBlock::x); }
int32_t qvoAccelerometerGetY() { return reading(&AccelerometerBlock::y); }
int32_t qvoAccelerometerGetZ() { return reading(&AccelerometerBlock::z); }

int32_t qvoAccelerometerGetInt(int32_t property) {
  if (property == 0) return 0;
  qvoErrorRecord(QVO_DEVICE_ACCELEROMETER, QVO_ACCELEROMETER_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  return -1;
}

qvoAccelerometerSettings qvoAccelerometerGetSettings() {
  return {g_accelerometer.flipX != 0,      g_accelerometer.flipY != 0,   g_accelerometer.flipZ != 0,
          g_accelerometer.dampingFactor, g_accelerometer.scaleFactor, g_accelerometer.rotation};
}
