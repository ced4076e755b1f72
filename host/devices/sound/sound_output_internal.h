// The output's state and the platform table in use, shared by the output
// and its tests.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/sound_platform.h"

// The output's state: the mixer it calls, whether the fill thread runs it,
// the stream's rate and channels, and the platform it was opened on.
struct qvoSoundOutputBlock {
  std::atomic<void (*)(void*, int16_t*, int32_t)> mix{nullptr};
  std::atomic<void*> context{nullptr};
  bool open = false;
  std::atomic<bool> threadRunning{false};
  std::atomic<int32_t> rate{QVO_SOUND_OUTPUT_RATE_NO_DEVICE};
  std::atomic<int32_t> channels{1};
  std::atomic<uint64_t> written{0};
  const qvoSoundPlatform* platform = nullptr;
};
extern qvoSoundOutputBlock qvoSoundOutputState;

// The platform table qvoSoundPlatformGet answers: null until its first use
// binds the platform's own, or a test's (null binds the platform's again).
extern std::atomic<const qvoSoundPlatform*> qvoSoundPlatformInUse;
