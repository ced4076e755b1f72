// What tests read of CCNode beyond its public face.
#pragma once

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

struct CCNodeTestAccess {
  static bool hasExtraTransform(const CCNode& self) { return self.hasExtraTransform_; }
  static const CCAffineTransform& getExtraTransform(const CCNode& self) { return self.extraTransform_; }
};

}  // namespace scene2d
