// What tests read of BuildConfig beyond its public face.
#pragma once

#include <string>
#include <vector>

#include "module/game/base/build_config.h"

struct BuildConfigTestAccess {
  // Empty until the launch fills it.
  static const std::vector<std::string>& preloadNames(const BuildConfig& self) { return self.preloadNames_; }
};
