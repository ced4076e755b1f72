// A spawn or camera point: a circle of ten segments, outlined or filled,
// with a dot at its centre.
#pragma once

#include "module/framework/base/cc_point.h"
#include "module/game/world/debug/figure.h"

class Figure_circle : public Figure {
 public:
  // White, not filled, with a black dot.
  Figure_circle(const scene2d::CCPoint& center, float radius) : Figure(kFigureCircle), center(center), radius(radius) {}

  void draw() override;

  scene2d::CCPoint center;
  float radius;
  scene2d::ccColor4F dotColor = {0.0f, 0.0f, 0.0f, 1.0f};
};
