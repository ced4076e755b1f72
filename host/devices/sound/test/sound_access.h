// What tests reach of the sound device beyond its face: its clock, its platform
// and whether its output thread runs.
#pragma once

#include "host/devices/sound/sound_device.h"
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/sound_platform.h"

// Replaces the device's ms clock; null restores qvoTimerGetMs.
void qvoSoundSetClockForTest(uint64_t (*clock)());
// Whether the thread that fills the output runs.
bool qvoSoundOutputThreadRunning();
// Replaces the platform table; null restores the default.
void qvoSoundPlatformSetForTest(const qvoSoundPlatform* platform);
