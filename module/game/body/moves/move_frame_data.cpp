/*
 * Decodes a move frame buffer into frames of points, reading little-endian integers and floats
 * byte by byte. It keeps every frame or none.
 */
#include "module/game/body/moves/move_frame_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFrameHeadSize = 5;  // the unread byte and the point count
constexpr size_t kPointSize = 12;

int32_t readInt32(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
  return int32_t(value);
}

float readFloat32(const uint8_t* at) {
  const uint32_t bits = uint32_t(readInt32(at));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// frames_ is declared before valid_, so it already exists when parse fills it; a failed parse
// empties whatever it had read.
MoveFrameData::MoveFrameData(const uint8_t* bytes, size_t size) : valid_(parse(bytes, size)) {
  if (!valid_) frames_.clear();
}

bool MoveFrameData::parse(const uint8_t* bytes, size_t size) {
  if (size < 4) return false;
  const int32_t count = readInt32(bytes);
  size_t position = 4;
  // A count of zero or less is a valid file with no frames.
  if (count < 1) return true;
  // Never more frames than the bytes can hold: a crafted count must not
  // reserve gigabytes.
  frames_.reserve(std::min(size_t(count), (size - position) / kFrameHeadSize));
  for (int32_t frame = 0; frame < count; ++frame) {
    if (size - position < kFrameHeadSize) return false;
    // The offset of 1 skips the unread byte.
    const int32_t points = readInt32(bytes + position + 1);
    position += kFrameHeadSize;
    // Dividing the bytes left, rather than multiplying the point count, keeps a huge count from
    // overflowing.
    if (points < 0 || size_t(points) > (size - position) / kPointSize) return false;
    MoveFrame& out = frames_.emplace_back(size_t(points));
    for (Point3F& point : out) {
      point.set(readFloat32(bytes + position), -readFloat32(bytes + position + 4), readFloat32(bytes + position + 8));
      position += kPointSize;
    }
  }
  return true;
}
