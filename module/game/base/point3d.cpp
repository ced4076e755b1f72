/*
 * Implements the double point's setters, rounding setters and vector arithmetic. The binary
 * operations write through set, whose arguments are all computed before any coordinate changes, so
 * out may be the point itself. The rounding setters round with roundToFractionD at kPointRounding.
 * differenceXYF uses narrowToFloat so each difference really is cut to float precision.
 */
#include "module/game/base/point3d.h"

#include <cmath>

#include "module/game/base/rounding.h"

Point3D& Point3D::clear() {
  x = y = z = 0.0;
  return *this;
}

// Same effect as clear, without the chained return.
void Point3D::reset() { clear(); }

void Point3D::clearXY() { x = y = 0.0; }

Point3D& Point3D::set(double newX, double newY, double newZ) {
  x = newX;
  y = newY;
  z = newZ;
  return *this;
}

void Point3D::assignXYZ(double newX, double newY, double newZ) { set(newX, newY, newZ); }

Point3D& Point3D::setXYZeroZ(double newX, double newY) { return set(newX, newY, 0.0); }

// A float widens to double exactly, so x and y hold the float values unchanged.
void Point3D::setXY(float newX, float newY) {
  x = newX;
  y = newY;
}

// Example: 0.123456789 times 1e7 is 1234567.89; adding 0.5 and flooring gives 1234568, so x
// becomes 0.1234568.
void Point3D::setXRounded(double value) { x = roundToFractionD(value, kPointRounding); }
void Point3D::setYRounded(double value) { y = roundToFractionD(value, kPointRounding); }
void Point3D::setZRounded(double value) { z = roundToFractionD(value, kPointRounding); }

Point3D& Point3D::assign(const Point3D& other) {
  *this = other;
  return *this;
}

void Point3D::copyTo(Point3D& other) const { other = *this; }

Point3D& Point3D::subtract(Point3D& out, const Point3D& other) const {
  return out.set(x - other.x, y - other.y, z - other.z);
}

Point3D& Point3D::add(Point3D& out, const Point3D& other) const {
  return out.set(x + other.x, y + other.y, z + other.z);
}

void Point3D::addInPlace(const Point3D& other) { add(*this, other); }

void Point3D::subtractInPlace(const Point3D& other) { subtract(*this, other); }

void Point3D::addXY(const Point3D& other) {
  x += other.x;
  y += other.y;
}

void Point3D::subtractXY(const Point3D& other) {
  x -= other.x;
  y -= other.y;
}

void Point3D::differenceXYF(Point3D& out, const Point3D& other) const {
  out.x = narrowToFloat(x - other.x);
  out.y = narrowToFloat(y - other.y);
}

void Point3D::scale(double factor) {
  x *= factor;
  y *= factor;
  z *= factor;
}

double Point3D::dot(const Point3D& other) const { return x * other.x + y * other.y + z * other.z; }

// other is taken by value so out may alias it as well; all three components are computed before
// set writes any of them.
Point3D& Point3D::cross(Point3D& out, Point3D other) const {
  return out.set(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
}

double Point3D::length() const {
  const double sum = x * x + y * y + z * z;
  // A sum that overflows gives infinity, while a NaN sum fails the test and gives 0.
  return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

double Point3D::normalize() {
  const double size = length();
  // A zero point is scaled by factor 0 to avoid dividing by zero. For example, (3,4,0) has length
  // 5, is scaled by 0.2 to (0.6,0.8,0), and 5 is returned.
  scale(size != 0.0 ? 1.0 / size : 0.0);
  return size;
}
