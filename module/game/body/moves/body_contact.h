// One contact of a body with a level runner, as the move selection
// measures it: what the body's horizontal or vertical detector touches, or
// the runner of a collision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/game/base/point3d.h"

class QuadRunner;

class BodyContact {
 public:
  BodyContact(QuadRunner* runner, const Point3D& point, int32_t direction)
      : runner_(runner), point_(point), direction_(direction) {}

  // The value of the named condition metric, as a float, measured from the
  // runner's corner `corner` (0..3) for a body facing `direction`:
  //   "DeltaX"  point.x - corner.x, negated facing left
  //   "DeltaY"  point.y - corner.y
  //   "Width"   the runner's width; "Height" the height of its left side
  //   "VelosityX", "VelosityY"  the velocity's x and y
  // None for another name, and for DeltaX and DeltaY without such a
  // corner: only the metric asked for is measured.
  std::optional<float> metric(const std::string& name, int32_t corner, int32_t direction,
                              const Point3D& velocity) const;
  // "[delta<corner> X:<dx>, Y:<dy>]" for the log; the point itself for a
  // corner the runner does not have.
  std::string describeDelta(int32_t corner) const;

  QuadRunner* runner() const { return runner_; }
  const Point3D& point() const { return point_; }
  // The body's facing when the contact was made.
  int32_t direction() const { return direction_; }

 private:
  QuadRunner* runner_;
  Point3D point_;
  int32_t direction_;
};
