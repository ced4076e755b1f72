// Geometry on points: distances, midpoints, segment crossings, feet of
// perpendiculars, normals, angles and rounded copies.
#pragma once

#include <optional>

#include "module/game/base/point3d.h"
#include "module/game/base/point3f.h"

// |b - a|, with the rule of Point3D::length.
double distance3D(const Point3D& a, const Point3D& b);
// out = a + (b - a) * 0.5.
Point3D& midpoint(Point3D& out, const Point3D& a, const Point3D& b);
// The same per coordinate in double, stored as float.
Point3F& midpointF(const Point3F& a, const Point3F& b, Point3F& out);
// (b - a) x (0, 0, 1) = (dy, -dx, 0); of unit length when `unit` is set.
Point3D segmentNormal(const Point3D& a, const Point3D& b, bool unit);
// The crossing of p1-p2 and p3-p4 in x and y (z = 0), strictly inside
// both; none for parallel segments or segments that only touch at an end.
std::optional<Point3D> intersectSegments(const Point3D& p1, const Point3D& p2, const Point3D& p3, const Point3D& p4);
// |p - a| / |b - a| after setting z of all three points to 0; a and b
// must differ.
double edgeParameter(Point3D& p, Point3D& a, Point3D& b);
// out = the foot of the perpendicular from p on the line through origin
// along dir; `dir` is scaled in place to origin -> foot. A zero direction
// answers the origin.
Point3D& projectOnLine(Point3D& out, const Point3D& p, const Point3D& origin, Point3D& dir);
// Degrees between (x2 - x1, y2 - y1) and (x4 - x3, y4 - y3), with the
// factor 57.32484 (180 / 3.14 as a float) the game's data was tuned with.
float angleBetweenDegrees(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// The index of the smallest value compared as floats, the first on ties;
// 0 for an empty list.
int indexOfMinimum(const double* values, int count);
// Each coordinate narrowed to float, then QkRoundHalfUp(c * factor) / factor.
Point3F& roundPoint(Point3F& out, const Point3D& in, float factor);
// Each coordinate floor(c * factor + 0.5) / factor.
Point3D& roundPointD(Point3D& out, const Point3D& in, double factor);
