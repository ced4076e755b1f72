// A rectangle: an origin and a size. Its edges belong to it.
#pragma once

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {

struct CCRect {
  CCPoint origin;
  CCSize size;

  constexpr CCRect() = default;
  constexpr CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

  constexpr void setRect(float x, float y, float width, float height) {
    origin = CCPoint(x, y);
    size = CCSize(width, height);
  }
  // All four values exact.
  constexpr bool equals(const CCRect& other) const { return origin.equals(other.origin) && size.equals(other.size); }

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }

  // True on all four edges too.
  bool containsPoint(const CCPoint& point) const;
  // Rectangles that only touch intersect.
  bool intersects(const CCRect& other) const;
};

inline constexpr CCRect CCRectZero{};

}  // namespace scene2d
