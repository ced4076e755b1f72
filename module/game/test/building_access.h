// What tests read of Building beyond its public face.
#pragma once

#include "module/game/world/buildings/building.h"

struct BuildingTestAccess {
  // The placement's position in its layer.
  static int32_t layerIndex(const Building& self) { return self.layerIndex_; }
  // The position's x plus the width.
  static float rightEdge(const Building& self) { return self.rightEdge_; }
  // The bodies inside the area, in order of entering.
  static const std::vector<ModelHuman*>& bodiesInside(const Building& self) { return self.bodiesInside_; }
};
