// The grid hooks: what a node's drawing asks of a grid it holds
// (CCNode::setGrid). While a grid is active the node draws through it:
// into the grid's texture by way of its grabber, then the grid puts the
// texture on the screen with its own blit. No grid class is part of the
// framework; a grid is a subclass that gives the texture and the blit.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCNode;
class Grabber;

class GridBase : public CCObject {
 public:
  GridBase() = default;
  // Releases the grabber.
  ~GridBase() override;

  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  qkgl::GLuint getTexture() const { return texture_; }

  // Before the node draws: the director's projection is kept, a 2D
  // projection of the window in pixels set, the grabber's target bound and
  // cleared.
  virtual void beforeDraw();
  // After it drew: the earlier target and the director's projection back,
  // the target's moved camera applied, the texture bound and blitted.
  virtual void afterDraw(CCNode* target);
  // Puts the texture on the screen; the subclass's own.
  virtual void blit() = 0;

  // Viewport and orthographic projection over the window in pixels, an
  // identity model-view.
  void set2DProjection();

 protected:
  // The texture the node draws into; the grabber (retained) is made to
  // draw into it.
  void setTarget(qkgl::GLuint texture, Grabber* grabber);

 private:
  friend struct GridBaseTestAccess;
  bool active_ = false;
  qkgl::GLuint texture_ = 0;
  Grabber* grabber_ = nullptr;
  int32_t directorProjection_ = 0;
};

}  // namespace scene2d
