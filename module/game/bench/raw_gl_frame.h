// The twin of a frame the director drew, for the benchmarks: the scene's
// sprites, sprite batches and colour layers in drawing order, caught as
// quads in window coordinates with their textures and blend functions, and
// drawn again as a hand-written GLES 2 renderer would: one vertex buffer,
// one program, one draw call per run of quads that share texture and
// blend. Its calls go past the GL layer: to Mesa straight on the fake host,
// to the host's own GL entries in a module on the real host.
#pragma once

#include <cstdint>
#include <vector>

#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_frame_clear.h"
#include "module/framework/nodes/cc_blend_protocol.h"
#include "module/framework/textures/textured_quad.h"

namespace scene2d {
class CCNode;
class CCEGLViewProtocol;
}
// A GL entry point by its name ("glDrawElements"), not through the GL
// layer.
using RawGLLookup = void* (*)(const char* name);

class RawGLFrame {
 public:
  // The program, the buffers and a white texel for colour layers, made on
  // the current context; `width` x `height` is the view in points.
  RawGLFrame(RawGLLookup lookup, float width, float height);
  ~RawGLFrame();

  // The quads the scene drew last frame, in drawing order; with `view`,
  // only what the director's plan of the frame leaves of them (the quads
  // later opaque ones cover whole left out, covered bands cut by a
  // scissor), so that the twin fills the pixels the frame filled.
  void capture(scene2d::CCNode* scene, const scene2d::CCEGLViewProtocol* view = nullptr);
  // Clears as the frame cleared (`clear`: by default colour and depth
  // over the whole frame), draws the quads, waits for the rasteriser.
  void draw(const scene2d::ccFrameClear& clear = {});
  // The GL layer's shadowed state sent to the driver again, which the
  // twin's calls went past.
  void handBack();

  size_t quadCount() const { return quads_.size(); }
  size_t drawCalls() const { return runs_.size(); }

 private:
  struct Run {
    uint32_t texture;  // the driver's name
    scene2d::ccBlendFunc blend;
    uint32_t first, count;  // quads
    scene2d::ccPixelBox crop;  // empty: none
  };
  // The quad in the draw's crop: twice for a crop in two.
  void add(const scene2d::TexturedQuad& quad, uint32_t texture, scene2d::ccBlendFunc blend,
           const scene2d::ccDrawOcclusion* occlusion);
  void addCropped(const scene2d::TexturedQuad& quad, uint32_t texture, scene2d::ccBlendFunc blend,
                  const scene2d::ccPixelBox& crop);
  void visit(scene2d::CCNode* node);

  float width_, height_;
  uint32_t program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
  int32_t projectionUniform_ = -1;
  std::vector<scene2d::TexturedQuad> quads_;
  std::vector<Run> runs_;
  scene2d::ccFrameOcclusion plan_;
  bool planned_ = false;
};
