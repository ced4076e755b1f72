// The accelerometer's state: its last reading and the settings its start
// read.
#pragma once

#include <cstdint>

// State block 27. Only the engine thread (and the game's threads, under
// the API lock) reach it.
struct qvoAccelerometerBlock {
  int32_t x, y, z;
  uint8_t flipX, flipY, flipZ;
  int32_t dampingFactor;
  int32_t scaleFactor;
  int32_t rotation;
  uint8_t started;
  int32_t sensorRunning;  // the platform part's own flag
};

extern qvoAccelerometerBlock qvoAccelerometerState;
