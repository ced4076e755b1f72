// A 2D point of two 32-bit floats.
#pragma once

namespace scene2d {

struct CCPoint {
  float x = 0.0f;
  float y = 0.0f;

  constexpr CCPoint() = default;
  constexpr CCPoint(float x, float y) : x(x), y(y) {}

  // Exact comparison of both coordinates.
  constexpr bool equals(const CCPoint& other) const { return x == other.x && y == other.y; }
};

inline constexpr CCPoint CCPointZero{};

}  // namespace scene2d
