// What nodes that blend their drawing with a chosen function offer.
#pragma once

#include "module/engine/gl/gl_types.h"

namespace scene2d {

// A GL blend function: source and destination factors.
struct ccBlendFunc {
  qkgl::GLenum src;
  qkgl::GLenum dst;
};

class CCBlendProtocol {
 public:
  virtual void setBlendFunc(const ccBlendFunc& blendFunc) = 0;
  virtual ccBlendFunc getBlendFunc() const = 0;

 protected:
  ~CCBlendProtocol() = default;
};

}  // namespace scene2d
