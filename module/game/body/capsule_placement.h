// Where the skin lays one capsule on screen: the two cap centres, the
// bar's length and its rotation. The body's y grows downwards and the
// screen's upwards, so a body point (x, y) is drawn at (x, H - y).
#pragma once

#include "module/framework/base/cc_point.h"
#include "module/game/base/point3d.h"

struct CapsulePlacement {
  // The cap centres: the ends moved inward by the capsule's bare margins.
  scene2d::CCPoint start;
  scene2d::CCPoint end;
  float length;
  // Degrees clockwise on screen from pointing right.
  float rotation;
};

// p0 and p1 are the capsule's ends, the fractions its margins at each end,
// H the window height. A bar of length 0 has no direction and keeps
// `previousRotation`.
CapsulePlacement placeCapsule(const Point3D& p0, const Point3D& p1, double startFraction, double endFraction,
                              float windowHeight, float previousRotation);

// The images are 50 points across (the disc) and 100 long (the bar): a cap
// of radius r is scaled by r * 0.04, a bar by its length * 0.01 along and
// is 2 % thicker than its caps.
inline float capScale(double width) { return float(width * 0.04); }
inline float barScaleX(float length) { return length * 0.01f; }
inline float barScaleY(float capScale) { return capScale * 1.02f; }
