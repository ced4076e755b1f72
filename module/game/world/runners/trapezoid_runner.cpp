#include "module/game/world/runners/trapezoid_runner.h"

#include "module/game/stage/runner_kind.h"

namespace {

// Which side of the line a-b the point p lies on: the 2D cross product of
// (p - a) and (b - a).
double side(const Point3D& p, const Point3D& a, const Point3D& b) {
  return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
}

}  // namespace

TrapezoidRunner::TrapezoidRunner(const std::string& name, int32_t type, double x, double y, double width,
                                 double height, double height1)
    : QuadRunner(Point3D{x, y, 0.0}, Point3D{x + width, y + height - height1, 0.0},
                 Point3D{x + width, y + height, 0.0}, Point3D{x, y + height, 0.0}, type, name) {
  kind_ = kRunnerTrapezoid;
}

bool TrapezoidRunner::containsPoint(const Point3D& point, bool inclusive) const {
  const std::array<Point3D, 4>& c = corners_;
  // Top and bottom both left to right, the sides both downwards: inside,
  // the point lies on opposite sides of each pair.
  const double betweenTopAndBottom = side(point, c[0], c[1]) * side(point, c[3], c[2]);
  const double betweenSides = side(point, c[1], c[2]) * side(point, c[0], c[3]);
  if (inclusive) return betweenTopAndBottom <= 0.0 && betweenSides <= 0.0;
  return betweenTopAndBottom < 0.0 && betweenSides < 0.0;
}
