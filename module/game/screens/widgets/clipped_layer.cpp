#include "module/game/screens/widgets/clipped_layer.h"

#include "module/engine/gl/gl_entries.h"

ClippedLayer* ClippedLayer::create(int x, int y, int width, int height) {
  auto* layer = new ClippedLayer;
  layer->setRect(x, y, width, height);
  return layer;
}

void ClippedLayer::setRect(int x, int y, int width, int height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

void ClippedLayer::renderTree() {
  QkGLEnable(qkgl::GL_SCISSOR_TEST);
  QkGLScissor(x_, y_, width_, height_);
  CCNode::renderTree();
  QkGLDisable(qkgl::GL_SCISSOR_TEST);
}
