// The accelerometer's generic part and its platform part, which on this
// host finds no sensor.
#include "host/devices/input/accelerometer.h"
#include "host/devices/input/accelerometer_state.h"

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"

// The state block, registered by qvoAccelerometerInit and released by qvoAccelerometerTerminate;
// both the generic part and the platform part write it.
qvoAccelerometerBlock qvoAccelerometerState;

namespace {


// Start, Stop and the readings check this first, so once the subsystem is terminated they record
// UNAVAIL and never touch the released block.
bool accelerometerActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_ACCELEROMETER); }

void accelerometerUnavailable() {
  qvoErrorRecord(QVO_DEVICE_ACCELEROMETER, QVO_ACCELEROMETER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
}

// ---- the platform part: no sensor -------------------------------------------------------------

int qvoAccelerometerInit_platform() {
  // A resting reading seeded at init; Start overwrites it with (0, 0, -1000), and readings give 0
  // anyway unless started.
  qvoAccelerometerState.x = 0;
  qvoAccelerometerState.y = -644;
  qvoAccelerometerState.z = -764;
  return 0;
}

int32_t qvoAccelerometerStart_platform() {
  // With no sensor the platform start always fails and records UNAVAIL, so Start never sets
  // started and every reading stays 0.
  qvoAccelerometerState.sensorRunning = 0;
  accelerometerUnavailable();
  return 1;
}

void qvoAccelerometerStop_platform() { qvoAccelerometerState.sensorRunning = 0; }

// The axis comes in as a member pointer, e.g. &qvoAccelerometerBlock::y reads
// qvoAccelerometerState.y. An inactive subsystem records UNAVAIL and gives 0; an active but
// unstarted one gives 0 with no error.
int32_t reading(int32_t qvoAccelerometerBlock::*axis) {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return 0;
  }
  return qvoAccelerometerState.started ? qvoAccelerometerState.*axis : 0;
}

}  // namespace

int qvoAccelerometerInit() {
  // The block is registered before the settings are written into it; a failed platform init
  // releases it again before returning 1.
  qvoStateBlockInit(QVO_STATE_BLOCK_ACCELEROMETER, &qvoAccelerometerState, sizeof qvoAccelerometerState);
  qvoErrorSuspendScope internal;
  qvoAccelerometerState.flipX = qvoSettingGetBoolDefault("AccelFlipX", false) ? 1 : 0;
  qvoAccelerometerState.flipY = qvoSettingGetBoolDefault("AccelFlipY", false) ? 1 : 0;
  qvoAccelerometerState.flipZ = qvoSettingGetBoolDefault("AccelFlipZ", false) ? 1 : 0;
  if (qvoAccelerometerInit_platform() != 0) {
    qvoStateBlockRelease(QVO_STATE_BLOCK_ACCELEROMETER, &qvoAccelerometerState, sizeof qvoAccelerometerState);
    return 1;
  }
  const int32_t damping = qvoSettingGetIntDefault("AccelDampingFactor", 0);
  // Clamped to 0-99: 150 is stored as 99, -5 as 0, 42 as 42.
  qvoAccelerometerState.dampingFactor = damping > 99 ? 99 : damping < 0 ? 0 : damping;
  qvoAccelerometerState.scaleFactor = qvoSettingGetIntDefault("AccelScaleFactor", 0);
  qvoAccelerometerState.rotation = qvoSettingGetIntDefault("AccelRot", 0);
  return 0;
}

int qvoAccelerometerTerminate() {
  qvoAccelerometerStop_platform();
  qvoStateBlockRelease(QVO_STATE_BLOCK_ACCELEROMETER, &qvoAccelerometerState, sizeof qvoAccelerometerState);
  return 0;
}

int32_t qvoAccelerometerStart() {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return 1;
  }
  // A second start returns 0 at once and leaves the reading as it is.
  if (qvoAccelerometerState.started) return 0;
  qvoAccelerometerState.x = 0;
  qvoAccelerometerState.y = 0;
  qvoAccelerometerState.z = -1000;
  if (qvoAccelerometerStart_platform() != 0) return 1;
  qvoAccelerometerState.started = 1;
  return 0;
}

void qvoAccelerometerStop() {
  if (!accelerometerActive()) {
    accelerometerUnavailable();
    return;
  }
  // A stop before any start returns quietly with no error.
  if (!qvoAccelerometerState.started) return;
  qvoAccelerometerStop_platform();
  qvoAccelerometerState.started = 0;
}

int32_t qvoAccelerometerGetX() { return reading(&qvoAccelerometerBlock::x); }
int32_t qvoAccelerometerGetY() { return reading(&qvoAccelerometerBlock::y); }
int32_t qvoAccelerometerGetZ() { return reading(&qvoAccelerometerBlock::z); }

int32_t qvoAccelerometerGetInt(int32_t property) {
  // Only property 0 exists, and it is answered before any subsystem check; any other property
  // records PARAM and gives -1.
  if (property == 0) return 0;
  qvoErrorRecord(QVO_DEVICE_ACCELEROMETER, QVO_ACCELEROMETER_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  return -1;
}
