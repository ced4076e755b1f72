// What tests read of ItemRunner beyond its public face.
#pragma once

#include "module/game/world/items/item_runner.h"

struct ItemRunnerTestAccess {
  static bool isTaken(const ItemRunner& self) { return self.taken_; }
  // None until the item's first move.
  static const std::optional<Point3F>& touchCentre(const ItemRunner& self) { return self.touchCentre_; }
  static const std::vector<float>& digitOffsets(const ItemRunner& self) { return self.digitOffsets_; }
};
