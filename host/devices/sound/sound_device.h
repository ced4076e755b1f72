// The sound device's own state and the parts of it the mixer and the tests
// reach: the clock, the elapsed-time mixing and the mixer itself.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/devices/sound/sound_mixer.h"

// State block 12.
struct qvoSoundDeviceBlock {
  uint8_t suspended;
  uint8_t outputRunning;  // the fill thread mixes; else the tick does
  qvoSoundMixer* mixer;
};

// The mixer while the device runs, else null.
qvoSoundMixer* qvoSoundGetMixer();

// The device's ms clock (qvoTimerGetMs unless a test set another).
uint64_t qvoSoundNow();
// The clock qvoSoundNow reads: the ms clock, or a test's.
extern std::atomic<uint64_t (*)()> qvoSoundClock;

// While output is stopped: mixes up to 100 ms of the time since the last
// elapsed mix (nothing under 20 ms) into a scratch block, in chunks of 128
// samples, each after the queued commands.
void qvoSoundMixElapsed(uint64_t nowMs);

// Events of the channels through the callback registry: callback id `kind`
// of channel `channel` is the registry id channel * 4 + kind.
constexpr int32_t QVO_SOUND_EVENT_IDS_PER_CHANNEL = 4;
constexpr int32_t QVO_SOUND_EVENT_ID_COUNT = QVO_SOUND_CHANNEL_SLOTS * QVO_SOUND_EVENT_IDS_PER_CHANNEL;
inline int32_t qvoSoundEventId(int32_t channel, int32_t kind) {
  return channel * QVO_SOUND_EVENT_IDS_PER_CHANNEL + kind;
}
const qvoSoundChannelEvents* qvoSoundRegistryEvents();
// Registers `function` for the calling thread as the channel's callback of
// that kind, replacing the one before. 0, or 1 with the error recorded.
int32_t qvoSoundEventRegister(int32_t channel, int32_t kind, qvoCallback function, void* userData);
void qvoSoundEventUnRegister(int32_t channel, int32_t kind);  // channel -1: every channel's
