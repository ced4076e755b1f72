// What tests read of SoundManager beyond its public face.
#pragma once

#include <map>
#include <string>

#include "module/game/services/sound/sound_manager.h"

struct SoundManagerTestAccess {
  // What is cached, by name.
  static const std::map<std::string, SoundSample>& sampleCache(const SoundManager& self) { return self.sampleCache_; }
};
