// The four corners of a trapezoid body, read each frame, outlined and
// filled in translucent blue.
#pragma once

#include <array>

#include "module/game/base/point3d.h"
#include "module/game/world/debug/figure.h"

class Figure_trapezoid : public Figure {
 public:
  // The body's corners, not owned; the body outlives the overlay.
  explicit Figure_trapezoid(const std::array<Point3D, 4>* corners) : Figure(kFigureTrapezoid), corners(corners) {}

  void draw() override;

  const std::array<Point3D, 4>* corners;
};
