// A point of three floats: move frame data and offsets.
#pragma once

struct Point3D;

struct Point3F {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Point3F& clear();
  Point3F& set(float x, float y, float z);
  void assignXYZ(float x, float y, float z);
  // z = 0.
  void setXY(float x, float y);
  // Rounded half up to 1e-7 in double, then stored as float.
  void setXRounded(float value);
  void setYRounded(float value);
  float getZ() const { return z; }
  // out = this - other, out = this + other; `out` may be this or other.
  Point3F& subtract(Point3F& out, const Point3F& other) const;
  Point3F& add(Point3F& out, const Point3F& other) const;
  void addInPlace(const Point3F& other);
  void scale(float factor);
  // Each coordinate narrowed to float.
  void fromPoint3D(const Point3D& point);
};
