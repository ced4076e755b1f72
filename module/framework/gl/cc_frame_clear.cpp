/*
 * Clears the buffers in `whole` in one call, then clears each non-empty colour band on its own
 * under the scissor.
 */
#include "module/framework/gl/cc_frame_clear.h"

#include "module/engine/gl/gl_forwarders.h"

namespace scene2d {

void ccSendFrameClear(const ccFrameClear& clear) {
  if (clear.whole) qkgl::glClear(clear.whole);
  if (clear.colourBands[0].empty() && clear.colourBands[1].empty()) return;
  qkgl::glEnable(qkgl::GL_SCISSOR_TEST);
  for (const ccPixelBox& b : clear.colourBands) {
    if (b.empty()) continue;
    // Turns the box's corners into GL's x, y, width and height.
    qkgl::glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    qkgl::glClear(qkgl::GL_COLOR_BUFFER_BIT);
  }
  qkgl::glDisable(qkgl::GL_SCISSOR_TEST);
}

}  // namespace scene2d
