// What tests read of ModelEdge beyond its public face.
#pragma once

#include "module/game/body/model_edge.h"

struct ModelEdgeTestAccess {
  static double restLength(const ModelEdge& self) { return self.restLength_; }
  static double inverseMass(const ModelEdge& self) { return self.inverseMass_; }
};
