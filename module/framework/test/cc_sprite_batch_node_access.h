// What tests read of CCSpriteBatchNode beyond its public face.
#pragma once

#include "module/framework/sprites/cc_sprite_batch_node.h"

namespace scene2d {

struct CCSpriteBatchNodeTestAccess {
  // Every sprite of the batch, in atlas order.
  static CCArray* getDescendants(const CCSpriteBatchNode& self) { return self.descendants_; }
};

}  // namespace scene2d
