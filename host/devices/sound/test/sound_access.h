// What tests reach of the sound device beyond its face: its clock, its platform
// and whether its output thread runs.
#pragma once

#include "host/core/thread/clock/timer_clock.h"
#include "host/devices/sound/sound_device.h"
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/sound_output_internal.h"
#include "host/devices/sound/sound_platform.h"

struct qvoSoundTestAccess {
  // Replaces the device's ms clock; null restores qvoTimerGetMs.
  static void SetClock(uint64_t (*clock)()) { qvoSoundClock.store(clock ? clock : qvoTimerGetMs); }
  // Whether the thread that fills the output runs.
  static bool OutputThreadRunning() { return qvoSoundOutputState.threadRunning.load(); }
  // Replaces the platform table; null restores the platform's own.
  static void SetPlatform(const qvoSoundPlatform* platform) { qvoSoundPlatformInUse.store(platform); }
};
