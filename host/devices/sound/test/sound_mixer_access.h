// What tests read of the mixer beyond its face.
#pragma once

#include "host/devices/sound/sound_mixer.h"

struct qvoSoundMixerTestAccess {
  // Whether the output stopped taking samples.
  static bool Stalled(const qvoSoundMixer& self) { return self.stalled_.load(); }
};
