// What tests read of ClippedLayer beyond its public face.
#pragma once

#include "module/game/screens/widgets/clipped_layer.h"

struct ClippedLayerTestAccess {
  static int rectX(const ClippedLayer& self) { return self.x_; }
  static int rectY(const ClippedLayer& self) { return self.y_; }
  static int rectWidth(const ClippedLayer& self) { return self.width_; }
  static int rectHeight(const ClippedLayer& self) { return self.height_; }
};
