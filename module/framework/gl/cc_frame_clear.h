// What a frame clears before it draws: the colour and depth over the whole
// frame, or only what nothing in the frame will fill: the depth while a
// depth test reads it, and the colour in bands of the frame beside what a
// view cover fills, each under a scissor.
#pragma once

#include "module/engine/gl/gl_types.h"
#include "module/framework/gl/cc_draw_occlusion.h"

namespace scene2d {

struct ccFrameClear {
  qkgl::GLbitfield whole = qkgl::GL_COLOR_BUFFER_BIT | qkgl::GL_DEPTH_BUFFER_BIT;  // over the whole frame
  ccPixelBox colourBands[2];  // frame pixels; an empty box clears nothing
};

// Sends the clear: the whole frame's, then each band's under a scissor
// (off again after it).
void ccSendFrameClear(const ccFrameClear& clear);

}  // namespace scene2d
