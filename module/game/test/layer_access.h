// What tests read of Layer beyond its public face.
#pragma once

#include "module/game/world/layers/layer.h"

struct LayerTestAccess {
  static size_t batchCount(const Layer& self) { return self.batches_.size(); }
  // The images whose visibility follows the screen.
  static const std::vector<VisualRunner*>& culledImages(const Layer& self) { return self.culledImages_; }
};
