// Stand-in for the debug display's rectangle figure: only what a platform
// asks of it, recording the rectangle it is given. The debug display
// replaces it.
#pragma once

#include "module/framework/base/cc_rect.h"

class Figure_quad {
 public:
  // Draws the rectangle from now on (not owned).
  void setRect(const scene2d::CCRect* rect) {
    rect_ = rect;
    ++setRectCalls_;
  }

  const scene2d::CCRect* rect() const { return rect_; }
  int setRectCalls() const { return setRectCalls_; }

 private:
  const scene2d::CCRect* rect_ = nullptr;
  int setRectCalls_ = 0;
};
