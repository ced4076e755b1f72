// A fragment thrown off when its set's trigger fires. Stand-in until the
// particle runners are built: it records the nodes it was started from.
#pragma once

#include <vector>

#include "module/game/world/runners/runner.h"

class ModelNode;

class ParticleRunner : public Runner {
 public:
  ParticleRunner() : Runner(Point3D{}) {}
  // Flies away from the source node.
  void start(ModelNode* source) { starts.push_back(source); }

  // ---- stand-in only ----
  std::vector<ModelNode*> starts;
};
