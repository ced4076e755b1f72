// What tests read of Grabber beyond its public face.
#pragma once

#include "module/framework/nodes/grabber.h"

namespace scene2d {

struct GrabberTestAccess {
  static qkgl::GLuint getFramebuffer(const Grabber& self) { return self.framebuffer_; }
};

}  // namespace scene2d
