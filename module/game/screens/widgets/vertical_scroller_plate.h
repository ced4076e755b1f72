// The base of the plates a vertical scroller stacks: a layer that knows
// its own size.
#pragma once

#include "module/framework/nodes/cc_layer.h"

class VerticalScrollerPlate : public scene2d::CCLayer {
 public:
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }

 protected:
  float width_ = 0, height_ = 0;
};
