// What tests reach of the vibration beyond its face: the platform it moves the
// window through and the shake's state.
#pragma once

#include "host/devices/services/vibra/vibra.h"
#include "host/devices/services/vibra/vibra_internal.h"

struct qvoVibraTestAccess {
  // Replaces the platform member by member (null members keep the host's);
  // null restores the host's.
  static void SetPlatform(const qvoVibraPlatform* platform) {
    qvoVibraPlatform& inUse = qvoVibraPlatformInUse;
    inUse = qvoVibraHostPlatform;
    if (!platform) return;
    if (platform->start) inUse.start = platform->start;
    if (platform->clockMs) inUse.clockMs = platform->clockMs;
    if (platform->moveWindowBy) inUse.moveWindowBy = platform->moveWindowBy;
  }
  // Forgets the process-wide shake state (first tick, last step, step index).
  static void ResetShake() { qvoVibraShakeState = qvoVibraShake{}; }
  // The shake's step index.
  static int ShakeStep() { return qvoVibraShakeState.step; }
};
