/*
 * Turns move frames into the little-endian layout the header describes. encodeMoveFrames walks the
 * frames and then their points, putFloat32 copies a float's bits into an int, and putInt32 writes
 * the bytes low first.
 */
#include "tools/bodysample/move_frame_file.h"

#include <cstring>

namespace bodysample {
namespace {

void putInt32(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = uint32_t(value);
  // For example, 2 becomes 02 00 00 00 and -1 becomes FF FF FF FF, whatever the host's byte order.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

void putFloat32(std::vector<uint8_t>& out, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putInt32(out, bits);
}

}  // namespace

// The frame count and each point count are cast to int32_t. An empty frame list gives only the
// four zero bytes of the count.
std::vector<uint8_t> encodeMoveFrames(const std::vector<FramePoints>& frames, uint8_t unreadByte) {
  std::vector<uint8_t> out;
  putInt32(out, int32_t(frames.size()));
  for (const FramePoints& frame : frames) {
    out.push_back(unreadByte);
    putInt32(out, int32_t(frame.size()));
    for (const FramePoint& point : frame) {
      putFloat32(out, point.x);
      putFloat32(out, point.y);
      putFloat32(out, point.z);
    }
  }
  return out;
}

}  // namespace bodysample
