// What nodes that blend their drawing with a chosen function offer.
#pragma once

#include "module/framework/gl/cc_blend_func.h"

namespace scene2d {

class CCBlendProtocol {
 public:
  virtual void setBlendFunc(const ccBlendFunc& blendFunc) = 0;
  virtual ccBlendFunc getBlendFunc() const = 0;

 protected:
  ~CCBlendProtocol() = default;
};

}  // namespace scene2d
