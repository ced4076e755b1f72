// A ramp from a Trapezoid element: a level bottom, a left side `height`
// high, a right side `height1` high and a top that slopes between them.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/stage/quad_runner.h"

class TrapezoidRunner : public QuadRunner {
 public:
  // Corners (x, y), (x + width, y + height - height1), (x + width, y +
  // height), (x, y + height).
  TrapezoidRunner(const std::string& name, int32_t type, double x, double y, double width, double height,
                  double height1);

  // Inside the four edges by the signs of cross products; on an edge
  // counts only when inclusive.
  bool containsPoint(const Point3D& point, bool inclusive) const override;
};
