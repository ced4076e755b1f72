// The accelerometer device (ACCELEROMETER, id 25). This host has no sensor
// behind it: the device starts up, but every start fails with its UNAVAIL
// error and every reading is 0.
#pragma once

#include <cstdint>

enum qvoAccelerometerErrorCode : int32_t {
  QVO_ACCELEROMETER_ERR_PARAM = 1,
  QVO_ACCELEROMETER_ERR_UNAVAIL = 5,
};

// ---- API (errors on device ACCELEROMETER) ------------------------------------------------------
int32_t qvoAccelerometerStart();  // 0 started (or already), 1 failed
void qvoAccelerometerStop();
int32_t qvoAccelerometerGetX();   // the reading while started, else 0
int32_t qvoAccelerometerGetY();
int32_t qvoAccelerometerGetZ();
int32_t qvoAccelerometerGetInt(int32_t property);  // property 0 gives 0

// The settings as the start read them, for the sensor that may one day
// stand behind the readings.
struct qvoAccelerometerSettings {
  bool flipX, flipY, flipZ;
  int32_t dampingFactor;  // 0-99
  int32_t scaleFactor;
  int32_t rotation;
};

// The Accelerometer subsystem's start (0 or 1) and stop.
int qvoAccelerometerInit();
int qvoAccelerometerTerminate();
