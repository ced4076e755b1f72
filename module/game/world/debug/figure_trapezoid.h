// The four corners of a trapezoid body, read each frame, outlined and
// filled in translucent blue.
#pragma once

#include "module/game/world/debug/figure.h"

class QuadRunner;

class Figure_trapezoid : public Figure {
 public:
  // Not owned; it outlives the overlay.
  explicit Figure_trapezoid(const QuadRunner* source) : Figure(kFigureTrapezoid), source(source) {}

  void draw() override;

  const QuadRunner* source;
};
