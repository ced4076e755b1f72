// A crossing of a segment with an edge of a quad body.
#pragma once

#include <cstdint>

#include "module/game/base/point3d.h"

struct QuadHit {
  Point3D point;  // z 0
  int32_t edge = 0;  // 0 top, 1 right, 2 bottom, 3 left
};
