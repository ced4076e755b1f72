// What tests read of MirrorTable beyond its public face.
#pragma once

#include <string>
#include <vector>

#include "module/game/world/runners/mirror_table.h"

struct MirrorTableTestAccess {
  // The names drawn mirrored, in table order; empty until built.
  static const std::vector<std::string>& drawn(const MirrorTable& self) { return self.drawn_; }
};
