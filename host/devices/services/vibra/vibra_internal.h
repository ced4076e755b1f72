// What the vibration reaches outside itself and its shake, shared by the
// device and its tests.
#pragma once

#include <cstdint>

// The platform: the host's, or a test's.
struct qvoVibraPlatform {
  int (*start)();                                // 0 started; the host's own fails
  uint64_t (*clockMs)();                         // the host's ms clock
  void (*moveWindowBy)(int32_t dx, int32_t dy);  // the main window, relative to where it is
};
extern const qvoVibraPlatform qvoVibraHostPlatform;
// What the vibration runs on: the host's platform, or a test's.
extern qvoVibraPlatform qvoVibraPlatformInUse;

// The shake is process-wide and never reset: step indices carry over from
// one vibration to the next.
struct qvoVibraShake {
  bool started;
  uint64_t lastStepMs;
  int step;  // the horizontal and vertical indices advance together
};
extern qvoVibraShake qvoVibraShakeState;
