/*
 * Point containment and rectangle overlap, both on closed intervals per axis, so shared edges and
 * corners count.
 */
#include "module/framework/base/cc_rect.h"

namespace scene2d {

bool CCRect::containsPoint(const CCPoint& point) const {
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersects(const CCRect& other) const {
  // Overlap holds unless one rectangle lies strictly beyond the other on some axis; equal edge
  // values are not "beyond".
  return !(other.getMinX() > getMaxX() || getMinX() > other.getMaxX() || other.getMinY() > getMaxY() ||
           getMinY() > other.getMaxY());
}

}  // namespace scene2d
