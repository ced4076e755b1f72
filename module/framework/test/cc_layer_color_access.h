// What tests read of CCLayerColor beyond its public face.
#pragma once

#include "module/framework/nodes/cc_layer_color.h"

namespace scene2d {

struct CCLayerColorTestAccess {
  // Lower-left, lower-right, upper-left, upper-right.
  static const CCPoint* getSquareVertices(const CCLayerColor& self) { return self.squareVertices_; }
  static const ccColor4F* getSquareColors(const CCLayerColor& self) { return self.squareColors_; }
};

}  // namespace scene2d
