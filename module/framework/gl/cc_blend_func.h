// A GL blend function as the framework's drawing passes it around: the
// nodes that blend offer it (nodes/cc_blend_protocol.h), the GL layer
// chooses the one a draw uses (cc_opaque_draw.h).
#pragma once

#include "module/engine/gl/gl_types.h"

namespace scene2d {

// A GL blend function: source and destination factors.
struct ccBlendFunc {
  qkgl::GLenum src;
  qkgl::GLenum dst;
};

}  // namespace scene2d
