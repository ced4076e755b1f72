// A plain layer that draws its children only inside a fixed rectangle of
// the window (in window pixels), through the GL scissor test.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"

class ClippedLayer : public scene2d::CCLayer {
 public:
  // Not initialised and not autoreleased: the creator owns one reference
  // and releases it once the layer has a parent.
  static ClippedLayer* create(int x, int y, int width, int height);

  void renderTree() override;
  bool treeScissor(int32_t box[4]) override;

  void setRect(int x, int y, int width, int height);

 private:
  friend struct ClippedLayerTestAccess;

  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};
