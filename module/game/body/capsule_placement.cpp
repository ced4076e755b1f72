/*
 * Moves each end inward by its fraction of the segment, flips y into screen space, then derives
 * the bar's length and signed angle, keeping the previous rotation for a zero-length bar.
 */
#include "module/game/body/capsule_placement.h"

#include "module/engine/qkcrt/qkcrt.h"

CapsulePlacement placeCapsule(const Point3D& p0, const Point3D& p1, double startFraction, double endFraction,
                              float windowHeight, float previousRotation) {
  // Start moves from p0 toward p1, end from p1 toward p0; for example p0=(0,0), p1=(100,0) with
  // 0.1 and 0.2 give x 10 and 80.
  const double ax = p0.x + (p1.x - p0.x) * startFraction;
  const double ay = p0.y + (p1.y - p0.y) * startFraction;
  const double bx = p1.x + (p0.x - p1.x) * endFraction;
  const double by = p1.y + (p0.y - p1.y) * endFraction;
  CapsulePlacement placement;
  placement.start = scene2d::CCPoint(float(ax), float(windowHeight - ay));
  placement.end = scene2d::CCPoint(float(bx), float(windowHeight - by));
  const float dx = placement.start.x - placement.end.x;
  const float dy = placement.end.y - placement.start.y;
  placement.length = qkcrt::sqrtf(dx * dx + dy * dy);
  if (placement.length == 0.0f) {
    placement.rotation = previousRotation;
    return placement;
  }
  float cosine = (placement.end.x - placement.start.x) / placement.length;
  // Rounding never takes it past 1 in practice; acos would give NaN there.
  cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
  const float angle = qkcrt::acosf(cosine) * 180.0f / 3.1415927f;
  // acos covers 0..180; the sign comes from the screen y values, so (0,768)->(0,668) gives +90.
  placement.rotation = placement.start.y - placement.end.y > 0.0f ? angle : -angle;
  return placement;
}
