/*
 * Sets segment ends; init also restores the trailing values to their construction defaults.
 */
#include "module/game/base/segment3d.h"

Segment3D& Segment3D::init(Point3D newStart, Point3D newEnd) {
  *this = Segment3D{newStart, newEnd};
  return *this;
}

void Segment3D::set(const Point3D& newStart, const Point3D& newEnd) {
  start = newStart;
  end = newEnd;
}
