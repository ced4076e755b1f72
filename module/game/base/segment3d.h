// Two points and three trailing values: the probe segments of detectors,
// the segments of body edges, the contact results of quad bodies and the
// leading fields of a body node (position and previous position) share
// this layout; the records that embed it give the trailing values their
// meaning.
#pragma once

#include <cstdint>

#include "module/game/base/point3d.h"

struct Segment3D {
  Point3D start;
  Point3D end;
  // Trailing values, as construction sets them.
  double scalar = 3.0;
  uint16_t tag = 255;
  uint8_t flag = 0;

  // Both ends, then the trailing values as at construction.
  Segment3D& init(Point3D start, Point3D end);
  // Both ends only.
  void set(const Point3D& start, const Point3D& end);
};
