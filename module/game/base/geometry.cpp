/*
 * Free geometry over Point3D and Point3F, built on the points' own subtract, add, cross, dot,
 * scale and normalize, which write into an out point and return it so calls chain. Results come
 * back either as the return value or through an out parameter; edgeParameter and projectOnLine
 * also overwrite inputs passed by non-const reference. The segment crossing and the edge parameter
 * use x and y only, and rounding defers to the helpers of rounding.h.
 */
#include "module/game/base/geometry.h"

#include <cmath>

#include "module/game/base/rounding.h"

double distance3D(const Point3D& a, const Point3D& b) {
  Point3D difference;
  return b.subtract(difference, a).length();
}

Point3D& midpoint(Point3D& out, const Point3D& a, const Point3D& b) {
  return out.set(a.x + (b.x - a.x) * 0.5, a.y + (b.y - a.y) * 0.5, a.z + (b.z - a.z) * 0.5);
}

Point3F& midpointF(const Point3F& a, const Point3F& b, Point3F& out) {
  // Each half is taken in double and narrowed to float once per coordinate.
  auto half = [](float from, float to) { return float(double(from) + (double(to) - double(from)) * 0.5); };
  return out.set(half(a.x, b.x), half(a.y, b.y), half(a.z, b.z));
}

Point3D segmentNormal(const Point3D& a, const Point3D& b, bool unit) {
  Point3D direction;
  Point3D normal;
  // For (0, 0) -> (2, 0) the cross product is (0, -2, 0), which normalizes to (0, -1, 0).
  b.subtract(direction, a).cross(normal, Point3D{0.0, 0.0, 1.0});
  if (unit) normal.normalize();
  return normal;
}

std::optional<Point3D> intersectSegments(const Point3D& p1, const Point3D& p2, const Point3D& p3, const Point3D& p4) {
  const double d = (p3.x - p4.x) * (p2.y - p1.y) - (p3.y - p4.y) * (p2.x - p1.x);
  // Zero for parallel and collinear segments, which answer none even when they overlap.
  if (d == 0.0) return std::nullopt;
  const double u = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
  // u places the crossing on p3-p4 and t on p1-p2; the strict bounds reject crossings at either
  // segment's ends.
  if (!(u > 0.0 && u < 1.0)) return std::nullopt;
  const double t = ((p3.x - p4.x) * (p3.y - p1.y) - (p3.y - p4.y) * (p3.x - p1.x)) / d;
  if (!(t > 0.0 && t < 1.0)) return std::nullopt;
  return Point3D{p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t, 0.0};
}

double edgeParameter(Point3D& p, Point3D& a, Point3D& b) {
  p.z = a.z = b.z = 0.0;
  return distance3D(a, p) / distance3D(a, b);
}

Point3D& projectOnLine(Point3D& out, const Point3D& p, const Point3D& origin, Point3D& dir) {
  Point3D w;
  p.subtract(w, origin);
  const double along = dir.dot(dir);
  // along is |dir|², so the foot is origin + dir * (w·dir / |dir|²).
  dir.scale(along != 0.0 ? w.dot(dir) / along : 0.0);
  return origin.add(out, dir);
}

float angleBetweenDegrees(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  constexpr float kDegreesPerRadian = 57.32484f;
  const float ux = x2 - x1, uy = y2 - y1;
  const float vx = x4 - x3, vy = y4 - y3;
  const float c = float((ux * vx + uy * vy) / std::sqrt(double((ux * ux + uy * uy) * (vx * vx + vy * vy))));
  return float(std::acos(double(c)) * double(kDegreesPerRadian));
}

int indexOfMinimum(const double* values, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (float(values[i]) < float(values[best])) best = i;
  return best;
}

Point3F& roundPoint(Point3F& out, const Point3D& in, float factor) {
  return out.set(roundToFraction(float(in.x), factor), roundToFraction(float(in.y), factor),
                 roundToFraction(float(in.z), factor));
}

Point3D& roundPointD(Point3D& out, const Point3D& in, double factor) {
  return out.set(roundToFractionD(in.x, factor), roundToFractionD(in.y, factor), roundToFractionD(in.z, factor));
}
