// The off-screen target of a grid: a framebuffer object drawing into the
// grid's texture. Between beforeDraw and afterDraw everything drawn lands
// in the texture; afterDraw puts the earlier framebuffer and clear colour
// back.
#pragma once

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class Grabber : public CCObject {
 public:
  Grabber() = default;
  // Deletes the framebuffer object.
  ~Grabber() override;

  // Makes the framebuffer object and attaches the texture as its colour;
  // false when the driver does not take it as a complete target.
  bool grab(qkgl::GLuint texture);
  // Keeps the bound framebuffer and the clear colour, binds the target and
  // clears it to transparent black.
  void beforeDraw();
  // Binds the kept framebuffer and sets the kept clear colour again.
  void afterDraw();

 private:
  friend struct GrabberTestAccess;
  qkgl::GLuint framebuffer_ = 0;
  qkgl::GLint oldFramebuffer_ = 0;
  qkgl::GLfloat oldClearColor_[4] = {};
};

}  // namespace scene2d
