// The one walk every conversion path uses: the source turned by the
// rotation, sampled onto the destination by 16.16 fixed-point steps. Fast
// paths differ from the generic path only in the per-pixel function they
// pass in, so they give exactly its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/core/pixel/pixel.h"

namespace qvo_pixel {

// Pixels are stored least significant byte first.
template <int Bytes>
inline uint32_t readPixel(const uint8_t* at) {
  if constexpr (Bytes == 1) {
    return at[0];
  } else if constexpr (Bytes == 2) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
  } else if constexpr (Bytes == 3) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
  } else {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
  }
}

template <int Bytes>
inline void writePixel(uint8_t* at, uint32_t value) {
  if constexpr (Bytes == 1) {
    at[0] = uint8_t(value);
  } else if constexpr (Bytes == 2) {
    const auto half = uint16_t(value);
    std::memcpy(at, &half, 2);
  } else if constexpr (Bytes == 3) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
  } else {
    std::memcpy(at, &value, 4);
  }
}

// An image whose every pixel and row can be addressed: a known byte count,
// a buffer when it has pixels, and rows at least a row's bytes apart (else
// the last row would reach past the height x pitch bytes its owner holds).
inline bool imageUsable(const qvoPixelImage* image) {
  if (!image) return false;
  const int32_t bytes = qvoPixelTypeBytes(image->type);
  if (bytes == 0) return false;
  if (image->width == 0 || image->height == 0) return true;
  if (!image->data) return false;
  const int64_t pitch = image->pitch < 0 ? -int64_t(image->pitch) : int64_t(image->pitch);
  return image->height == 1 || pitch >= int64_t(image->width) * bytes;
}

inline bool rotationUsable(int32_t rotation) { return rotation >= 0 && rotation <= 3; }

inline uint8_t* pixelAddress(const qvoPixelImage& image, uint32_t x, uint32_t y) {
  return static_cast<uint8_t*>(image.data) + ptrdiff_t(y) * image.pitch +
         ptrdiff_t(x) * qvoPixelTypeBytes(image.type);
}

// The source as the rotation turns it: where turned pixel (0, 0) is, the
// steps to the next pixel of a turned row and to the next turned row, and
// the turned size.
struct TurnedSource {
  const uint8_t* origin;
  ptrdiff_t along;
  ptrdiff_t down;
  uint32_t width;
  uint32_t height;
};

inline TurnedSource turnSource(const qvoPixelImage& source, int32_t rotation) {
  const ptrdiff_t bytes = qvoPixelTypeBytes(source.type);
  const ptrdiff_t pitch = source.pitch;
  const uint32_t w = source.width, h = source.height;
  switch (rotation) {
    case QVO_PIXEL_ROTATE_90:  // the left column read upwards becomes the top row
      return {pixelAddress(source, 0, h - 1), -pitch, bytes, h, w};
    case QVO_PIXEL_ROTATE_180:
      return {pixelAddress(source, w - 1, h - 1), -bytes, -pitch, w, h};
    case QVO_PIXEL_ROTATE_270:  // the right column read downwards becomes the top row
      return {pixelAddress(source, w - 1, 0), pitch, -bytes, h, w};
    default:
      return {pixelAddress(source, 0, 0), bytes, pitch, w, h};
  }
}

// 16.16 step from `from` source pixels onto `to` destination pixels,
// rounded up. 64-bit, so that no size overflows it.
inline uint64_t samplingStep(uint32_t from, uint32_t to) { return (uint64_t(from) * 65536 + to - 1) / to; }

// Converts the turned source onto the destination with `convert` on each
// sampled pixel value. Rounding the step up can carry the last positions
// of a large enlargement one past the source's end; they take its last
// pixel instead, so nothing outside the source is ever read.
template <int SourceBytes, int DestinationBytes, typename Convert>
void walkImage(const TurnedSource& source, const qvoPixelImage& destination, Convert convert) {
  const uint32_t dw = destination.width, dh = destination.height;
  if (dw == 0 || dh == 0 || source.width == 0 || source.height == 0) return;
  const uint64_t sx = samplingStep(source.width, dw);
  const uint64_t sy = samplingStep(source.height, dh);
  const uint64_t lastColumn = source.width - 1, lastRow = source.height - 1;
  auto* destinationRow = static_cast<uint8_t*>(destination.data);
  const size_t rowBytes = size_t(dw) * DestinationBytes;
  uint64_t row = 0, rowFraction = 0;
  const uint8_t* previousRow = nullptr;  // the destination row made from the same source row
  for (uint32_t j = 0; j < dh; ++j) {
    const uint64_t sourceRow = row < lastRow ? row : lastRow;
    uint8_t* out = destinationRow;
    const uint8_t* in = source.origin + ptrdiff_t(sourceRow) * source.down;
    if (previousRow) {
      // An enlarged image repeats rows: the row is the same as the last one.
      std::memcpy(out, previousRow, rowBytes);
    } else if (source.width == dw && source.along == SourceBytes) {
      // One source pixel per destination pixel, both rows contiguous: a
      // plain indexed loop the compiler can vectorise.
      for (uint32_t i = 0; i < dw; ++i)
        writePixel<DestinationBytes>(out + size_t(i) * DestinationBytes,
                                     convert(readPixel<SourceBytes>(in + size_t(i) * SourceBytes)));
    } else if (source.width == dw) {
      for (uint32_t i = 0; i < dw; ++i, in += source.along, out += DestinationBytes)
        writePixel<DestinationBytes>(out, convert(readPixel<SourceBytes>(in)));
    } else if (uint64_t(source.width) * 2 == dw) {
      // Exact doubling: each converted pixel twice.
      for (uint32_t i = 0; i < source.width; ++i, in += source.along, out += 2 * DestinationBytes) {
        const uint32_t value = convert(readPixel<SourceBytes>(in));
        writePixel<DestinationBytes>(out, value);
        writePixel<DestinationBytes>(out + DestinationBytes, value);
      }
    } else {
      uint64_t column = 0, columnFraction = 0;
      for (uint32_t i = 0; i < dw; ++i, out += DestinationBytes) {
        writePixel<DestinationBytes>(out, convert(readPixel<SourceBytes>(in)));
        columnFraction += sx;
        const uint64_t move = columnFraction >> 16;
        columnFraction &= 0xFFFF;
        if (move == 0 || column == lastColumn) continue;
        const uint64_t next = column + move < lastColumn ? column + move : lastColumn;
        in += ptrdiff_t(next - column) * source.along;
        column = next;
      }
    }
    rowFraction += sy;
    row += rowFraction >> 16;
    rowFraction &= 0xFFFF;
    const uint64_t nextRow = row < lastRow ? row : lastRow;
    previousRow = nextRow == sourceRow ? destinationRow : nullptr;
    destinationRow += destination.pitch;
  }
}

}  // namespace qvo_pixel
