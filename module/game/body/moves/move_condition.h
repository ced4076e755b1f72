// One condition of a move transition: a measured value of the body's
// situation (its metric) must lie in a range. The selection measures and
// tests it against the contact of the set it belongs to.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/base/point3d.h"

class BodyContact;

class MoveCondition {
 public:
  // `range` holds Min in x and Max in y; an unset bound (kUnsetValue) is open.
  MoveCondition(std::string metric, std::string setName, int16_t subType, const Point3D& range, int16_t corner);

  // "Width", "Height", "DeltaX", "DeltaY", "VelosityX" or "VelosityY" (so
  // spelled in the data); another name never holds.
  const std::string& metric() const { return metric_; }
  // "H", "V" or "C".
  const std::string& setName() const { return setName_; }
  const Point3D& range() const { return range_; }
  int16_t subType() const { return subType_; }

  // Both ends belong to the range. Each bound is compared as a float, and
  // one above 3.4e37 does not limit.
  bool inRange(float value) const;
  // The runner corner 0..3 the metric is measured from; -1 when not given.
  int32_t getCorner() const { return corner_; }
  // Whether the metric of the contact lies in the range for a body facing
  // `direction`; facing left the corner is mirrored (0 <-> 1, 2 <-> 3). A
  // metric that cannot be measured fails.
  bool evaluate(const BodyContact& contact, int32_t direction, const Point3D& velocity) const;

 private:
  std::string metric_;
  std::string setName_;
  Point3D range_;
  int16_t corner_;
  int16_t subType_;
};
