// The vibra device (device VIBRA, id 17): a vibration of a given strength
// and length. A desktop has no motor, so a running vibration would shake
// the main window sideways; on this host the device's platform start
// fails, so the device never becomes active and every request is refused.
#pragma once

#include <cstdint>

#include "abi/qvo_properties.h"

enum qvoVibraErrorCode : int32_t {
  QVO_VIBRA_ERR_PARAM = 1,
  QVO_VIBRA_ERR_UNAVAIL = 5,
  QVO_VIBRA_ERR_DISABLED = 1000,
};

// The shake: 24 steps of 30 ms, catching up at most 150 ms.
constexpr int QVO_VIBRA_SHAKE_STEPS = 24;
constexpr uint64_t QVO_VIBRA_STEP_MS = 30;
constexpr uint64_t QVO_VIBRA_CATCH_UP_MS = 150;

// ---- API (errors on device VIBRA) ------------------------------------------------------------
int32_t qvoVibraGetInt(int32_t property);
int32_t qvoVibraSetInt(int32_t property, int32_t value);
// The level's low byte against the threshold; a duration in ms (unsigned).
int32_t qvoVibraVibrate(int32_t level, int32_t durationMs);
void qvoVibraStop();

// ---- host-internal -----------------------------------------------------------------------------
// The device tick's part: steps the window shake while a vibration lasts.
void qvoVibraTick(uint64_t unusedNowMs);

// The Vibra subsystem's start (0 or 1) and stop.
int qvoVibraInit();
int qvoVibraTerminate();
