// A point of three doubles: positions, velocities, corners and directions
// of the world. Play happens in the x-y plane; z is 0 there.
#pragma once

struct Point3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Point3D& clear();
  void reset();
  void clearXY();
  Point3D& set(double x, double y, double z);
  void assignXYZ(double x, double y, double z);
  Point3D& setXYZeroZ(double x, double y);
  // Widened from float; z is left as it is.
  void setXY(float x, float y);
  void setX(double value) { x = value; }
  void setY(double value) { y = value; }
  void setZ(double value) { z = value; }
  // Stored rounded half up to 1e-7, so that coordinates the physics writes
  // do not drift by the last bits between machines.
  void setXRounded(double value);
  void setYRounded(double value);
  void setZRounded(double value);
  double getX() const { return x; }
  double getY() const { return y; }
  double getZ() const { return z; }

  Point3D& assign(const Point3D& other);
  void copyTo(Point3D& other) const;
  // out = this - other, out = this + other; `out` may be this or other.
  Point3D& subtract(Point3D& out, const Point3D& other) const;
  Point3D& add(Point3D& out, const Point3D& other) const;
  void addInPlace(const Point3D& other);
  void subtractInPlace(const Point3D& other);
  // The same in x and y only; z is left as it is.
  void addXY(const Point3D& other);
  void subtractXY(const Point3D& other);
  // out.x = x - other.x, out.y = y - other.y, each narrowed to float; z of
  // out is left as it is.
  void differenceXYF(Point3D& out, const Point3D& other) const;
  void scale(double factor);
  double dot(const Point3D& other) const;
  // out = this x other; `out` may be this.
  Point3D& cross(Point3D& out, Point3D other) const;
  // The root is never taken of a non-positive sum: 0 then.
  double length() const;
  // Scales to unit length and returns the old length; a zero point stays
  // zero and answers 0.
  double normalize();
};
