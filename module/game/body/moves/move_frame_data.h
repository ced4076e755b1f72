// The decoder of a move frame file (little-endian): a signed 32-bit frame
// count, then per frame one unread byte, a signed 32-bit point count and
// that many points of three 32-bit floats x, y, z. The file's y points
// up; body space points down, so each point is kept as (x, -y, z).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/game/base/point3f.h"

using MoveFrame = std::vector<Point3F>;

class MoveFrameData {
 public:
  // Decodes the bytes (not kept).
  MoveFrameData(const uint8_t* bytes, size_t size);

  // False when a count does not fit the bytes that follow it (a cut file,
  // a negative point count) or the file is too short to hold its frame
  // count; the frame list is then empty.
  bool valid() const { return valid_; }
  std::vector<MoveFrame>& frames() { return frames_; }

 private:
  bool parse(const uint8_t* bytes, size_t size);

  std::vector<MoveFrame> frames_;
  bool valid_;
};
