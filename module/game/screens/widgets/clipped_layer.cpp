/*
 * Holds a window rectangle from create or setRect, reports it as the scissor box, and renders the
 * subtree inside a GL scissor test.
 */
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

bool ClippedLayer::treeScissor(int32_t box[4]) {
  box[0] = x_;
  box[1] = y_;
  box[2] = width_;
  box[3] = height_;
  return true;
}

void ClippedLayer::renderTree() {
  int32_t box[4];
  treeScissor(box);
  QkGLEnable(qkgl::GL_SCISSOR_TEST);
  QkGLScissor(box[0], box[1], box[2], box[3]);
  CCNode::renderTree();
  // Turned off after the subtree so that later siblings draw unclipped.
  QkGLDisable(qkgl::GL_SCISSOR_TEST);
}
