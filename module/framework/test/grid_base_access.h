// What tests read of GridBase beyond its public face.
#pragma once

#include "module/framework/nodes/grid_base.h"

namespace scene2d {

struct GridBaseTestAccess {
  static Grabber* getGrabber(const GridBase& self) { return self.grabber_; }
};

}  // namespace scene2d
