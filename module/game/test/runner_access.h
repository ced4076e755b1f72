// What tests read of Runner beyond its public face.
#pragma once

#include "module/game/stage/runner.h"

struct RunnerTestAccess {
  // Where the layer placed the runner.
  static const Point3D& placementOffset(const Runner& self) { return self.placementOffset_; }
  // The element the runner's motion was read from.
  static const pugi::xml_node& elementNode(const Runner& self) { return self.elementNode_; }
  // The position saveStartState remembered.
  static const Point3D& startPosition(const Runner& self) { return self.startPosition_; }
};
