// What nodes that draw a texture with a chosen blend function offer:
// sprites, batch nodes and labels.
#pragma once

#include "module/framework/nodes/cc_blend_protocol.h"

namespace scene2d {

class CCTexture2D;

class CCTextureProtocol : public CCBlendProtocol {
 public:
  // Slots 2-3.
  virtual CCTexture2D* getTexture() const = 0;
  virtual void setTexture(CCTexture2D* texture) = 0;

 protected:
  ~CCTextureProtocol() = default;
};

}  // namespace scene2d
