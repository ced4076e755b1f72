// Writes move frame files (little-endian): a signed 32-bit frame count,
// then per frame one byte the reader skips, a signed 32-bit point count
// and the points as three 32-bit floats x, y, z. Points are in file space,
// y pointing up, one per body node in node order.
#pragma once

#include <cstdint>
#include <vector>

namespace bodysample {

struct FramePoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
using FramePoints = std::vector<FramePoint>;

std::vector<uint8_t> encodeMoveFrames(const std::vector<FramePoints>& frames, uint8_t unreadByte = 0);

}  // namespace bodysample
