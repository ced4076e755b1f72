/*
 * Float counterpart of Point3D. Its setters and arithmetic write through set, so out may be the
 * point itself or other. Unlike Point3D's, setXY zeroes z.
 */
#include "module/game/base/point3f.h"

#include "module/game/base/point3d.h"
#include "module/game/base/rounding.h"

Point3F& Point3F::clear() { return set(0.0f, 0.0f, 0.0f); }

Point3F& Point3F::set(float newX, float newY, float newZ) {
  x = newX;
  y = newY;
  z = newZ;
  return *this;
}

void Point3F::assignXYZ(float newX, float newY, float newZ) { set(newX, newY, newZ); }

void Point3F::setXY(float newX, float newY) { set(newX, newY, 0.0f); }

// The float widens to double, is rounded with kPointRounding, then narrows back, so the stored
// float may not hold the rounded decimal exactly.
void Point3F::setXRounded(float value) { x = float(roundToFractionD(value, kPointRounding)); }
void Point3F::setYRounded(float value) { y = float(roundToFractionD(value, kPointRounding)); }

Point3F& Point3F::subtract(Point3F& out, const Point3F& other) const {
  return out.set(x - other.x, y - other.y, z - other.z);
}

Point3F& Point3F::add(Point3F& out, const Point3F& other) const {
  return out.set(x + other.x, y + other.y, z + other.z);
}

void Point3F::addInPlace(const Point3F& other) { add(*this, other); }

void Point3F::scale(float factor) {
  x *= factor;
  y *= factor;
  z *= factor;
}

void Point3F::fromPoint3D(const Point3D& point) { set(float(point.x), float(point.y), float(point.z)); }
