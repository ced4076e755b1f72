// A 2D size of two 32-bit floats.
#pragma once

namespace scene2d {

struct CCSize {
  float width = 0.0f;
  float height = 0.0f;

  constexpr CCSize() = default;
  constexpr CCSize(float width, float height) : width(width), height(height) {}

  constexpr void setSize(float w, float h) {
    width = w;
    height = h;
  }
  // Exact comparison of both sides.
  constexpr bool equals(const CCSize& other) const { return width == other.width && height == other.height; }
};

inline constexpr CCSize CCSizeZero{};

}  // namespace scene2d
