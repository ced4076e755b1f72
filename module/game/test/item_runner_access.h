// What tests read of ItemRunner beyond its public face.
#pragma once

#include "module/game/world/items/item_runner.h"

struct ItemRunnerTestAccess {
  static bool isTaken(const ItemRunner& self) { return self.taken_; }
};
