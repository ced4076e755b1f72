// What tests reach of the vibration beyond its face: the platform it moves the
// window through and the shake's state.
#pragma once

#include "host/devices/services/vibra/vibra.h"

void qvoVibraSetPlatformForTest(const qvoVibraPlatform* platform);  // null restores
// Forgets the process-wide shake state (first tick, last step, step index).
void qvoVibraResetShakeForTest();
// The shake's step index.
int qvoVibraShakeStepForTest();
