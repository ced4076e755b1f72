// The music a track plays: a name without extension, and its volume.
#pragma once

#include <string>

struct MusicEntry {
  std::string name;
  float volume = 0.0f;
};
