// Whole-image and rectangle conversions: the generic path for every
// combination, and the fast paths for the pairs the host converts on
// every frame.
#include <cstring>

#include "host/core/pixel/pixel.h"
#include "host/core/pixel/pixel_walk.h"

namespace {

using qvo_pixel::imageUsable;
using qvo_pixel::pixelAddress;
using qvo_pixel::rotationUsable;
using qvo_pixel::TurnedSource;
using qvo_pixel::turnSource;
using qvo_pixel::walkImage;

// ---- generic path -------------------------------------------------------------------

struct UnpackPack {
  // The generic per-pixel conversion, through 8-bit components. For a source type with neither
  // order bit Unpack writes nothing, so the zeroed components pack as black.
  qvoPixelType from;
  qvoPixelType to;
  uint32_t operator()(uint32_t pixel) const {
    uint8_t r = 0, g = 0, b = 0;
    qvoPixelUnpack(from, pixel, &r, &g, &b);
    return qvoPixelPack(to, r, g, b);
  }
};

// Turns the destination's byte count into a template argument; any count other than 1 to 3 takes
// the 4-byte walk.
template <int SourceBytes, typename Convert>
void walkToAnyBytes(const TurnedSource& source, const qvoPixelImage& destination, Convert convert) {
  switch (qvoPixelTypeBytes(destination.type)) {
    case 1: walkImage<SourceBytes, 1>(source, destination, convert); break;
    case 2: walkImage<SourceBytes, 2>(source, destination, convert); break;
    case 3: walkImage<SourceBytes, 3>(source, destination, convert); break;
    default: walkImage<SourceBytes, 4>(source, destination, convert); break;
  }
}

template <typename Convert>
void walkAnyBytes(const qvoPixelImage& source, int32_t rotation, const qvoPixelImage& destination,
                  Convert convert) {
  const TurnedSource turned = turnSource(source, rotation);
  // Does the same for the source's byte count, which gives 16 walk instantiations per converter.
  switch (qvoPixelTypeBytes(source.type)) {
    case 1: walkToAnyBytes<1>(turned, destination, convert); break;
    case 2: walkToAnyBytes<2>(turned, destination, convert); break;
    case 3: walkToAnyBytes<3>(turned, destination, convert); break;
    default: walkToAnyBytes<4>(turned, destination, convert); break;
  }
}

// Same type, size and orientation: bytes are copied as they are, fill bits
// included. memmove, so that a caller converting a buffer onto itself gets
// its pixels back unchanged.
void copyImage(const qvoPixelImage& source, const qvoPixelImage& destination) {
  // A single memmove runs only when both pitches equal the packed row width. A negative pitch
  // never equals that width, so bottom-up images take the row loop.
  const size_t rowBytes = size_t(source.width) * size_t(qvoPixelTypeBytes(source.type));
  if (source.pitch == destination.pitch && int64_t(source.pitch) == int64_t(rowBytes)) {
    std::memmove(destination.data, source.data, rowBytes * source.height);
    return;
  }
  for (uint32_t y = 0; y < source.height; ++y)
    std::memmove(pixelAddress(destination, 0, y), pixelAddress(source, 0, y), rowBytes);
}


// ---- fast paths ---------------------------------------------------------------------

uint32_t sameValue(uint32_t p) { return p; }
// Each component moves to the top of a wider field with zeros below, and the fourth byte becomes
// 0xFF: red bits 11-15 go to 13-17, green 5-10 to 6-11, and blue 0-4 to 1-5.
uint32_t rgb565To666(uint32_t p) { return 0xFF000000u | (p & 0xF800) << 2 | (p & 0x07E0) << 1 | (p & 0x001F) << 1; }
// e.g. 0xF800, full red, becomes 0xFFF80000.
uint32_t rgb565To888(uint32_t p) { return 0xFF000000u | (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3; }
// Blue is the high byte here. The top 5 bits of red (3-7), the top 6 of green and the top 5 of
// blue land in bits 11-15, 5-10 and 0-4.
uint32_t bgr888To565(uint32_t p) { return (p & 0xF8) << 8 | (p & 0xFC00) >> 5 | (p & 0xF80000) >> 19; }
// Swaps the low and high colour bytes and sets the fourth byte to 0xFF.
uint32_t bgr888To888(uint32_t p) { return 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF); }
// Red bits 8-11 go to 12-15, green 4-7 to 7-10, and blue 0-3 to 1-4, each at the top of its wider
// field.
uint32_t rgb444To565(uint32_t p) { return (p & 0x0F00) << 4 | (p & 0x00F0) << 3 | (p & 0x000F) << 1; }
uint32_t rgb888To565(uint32_t p) { return (p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F); }

using FastRun = void (*)(const TurnedSource&, const qvoPixelImage&);

template <int SourceBytes, int DestinationBytes, uint32_t (*Convert)(uint32_t)>
void runFast(const TurnedSource& source, const qvoPixelImage& destination) {
  // A lambda, not the pointer itself, so that the conversion is inlined.
  walkImage<SourceBytes, DestinationBytes>(source, destination, [](uint32_t pixel) { return Convert(pixel); });
}

// Entries match on exact type codes and rotation. A pair or rotation that is not listed, such as
// RGB565 to RGB565 unturned, goes to the generic path.
struct FastPath {
  qvoPixelType from;
  qvoPixelType to;
  int32_t rotation;
  bool turnedSizeOnly;  // declines any destination but the turned source's size
  FastRun run;
};

// Tried in this order; the first that matches and does not decline runs.
constexpr FastPath kFastPaths[] = {
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB666, 0, false, runFast<2, 4, rgb565To666>},
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 1, true, runFast<2, 4, rgb565To888>},
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 2, true, runFast<2, 4, rgb565To888>},
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 3, true, runFast<2, 4, rgb565To888>},
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 0, false, runFast<2, 4, rgb565To888>},
    {QVO_PIXEL_BGR888, QVO_PIXEL_RGB565, 0, false, runFast<4, 2, bgr888To565>},
    {QVO_PIXEL_BGR888, QVO_PIXEL_RGB888, 0, false, runFast<4, 4, bgr888To888>},
    {QVO_PIXEL_RGB565, QVO_PIXEL_RGB565, 1, true, runFast<2, 2, sameValue>},
    {QVO_PIXEL_RGB444, QVO_PIXEL_RGB565, 0, false, runFast<2, 2, rgb444To565>},
    {QVO_PIXEL_RGB888, QVO_PIXEL_RGB565, 0, false, runFast<4, 2, rgb888To565>},
};

bool usable(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation) {
  return imageUsable(source) && imageUsable(destination) && rotationUsable(rotation);
}

// Clips [start, start + length) to [0, limit); false when nothing is left.
bool clipSpan(int64_t& start, int64_t& length, int64_t limit) {
  // e.g. start -3, length 10, limit 5 becomes start 0 and length 7, then is cut to 5. A start at
  // or past the limit leaves no length, so the span is empty.
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (start + length > limit) length = limit - start;
  return length > 0;
}

}  // namespace

int32_t qvoPixelConvertFast(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation) {
  if (!usable(source, destination, rotation)) return 1;
  for (const FastPath& path : kFastPaths) {
    // A declined entry moves on to the rest of the table. Unusable images, or no entry that
    // matches, answer 1.
    if (path.from != source->type || path.to != destination->type || path.rotation != rotation) continue;
    const TurnedSource turned = turnSource(*source, rotation);
    if (path.turnedSizeOnly && (turned.width != destination->width || turned.height != destination->height))
      continue;
    path.run(turned, *destination);
    return 0;
  }
  return 1;
}

int32_t qvoPixelConvertGeneric(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation) {
  if (!usable(source, destination, rotation)) return 1;
  const qvoPixelImage& s = *source;
  const qvoPixelImage& d = *destination;
  // An empty image on either side converts nothing but still counts as done.
  if (d.width == 0 || d.height == 0 || s.width == 0 || s.height == 0) return 0;
  const bool sameSize = s.width == d.width && s.height == d.height;
  if (s.type == d.type && rotation == 0 && sameSize) {
    copyImage(s, d);
  } else if (s.type == QVO_PIXEL_RGB565 && d.type == QVO_PIXEL_RGB565 && rotation == 0) {
    walkImage<2, 2>(turnSource(s, 0), d, [](uint32_t pixel) { return pixel; });
  } else if (s.type == QVO_PIXEL_RGB888 && d.type == QVO_PIXEL_RGB888 && rotation == 0) {
    // RGB888 to itself at another size also forces the fourth byte to 0xFF.
    walkImage<4, 4>(turnSource(s, 0), d, [](uint32_t pixel) { return pixel | 0xFF000000u; });
  } else {
    walkAnyBytes(s, rotation, d, UnpackPack{s.type, d.type});
  }
  return 0;
}

int32_t qvoPixelConvert(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation) {
  // The generic path takes whatever the table declines. It repeats the usability check, so
  // unusable input still answers 1.
  if (qvoPixelConvertFast(source, destination, rotation) == 0) return 0;
  return qvoPixelConvertGeneric(source, destination, rotation);
}

void qvoPixelRotateRect(int32_t rotation, uint32_t sourceWidth, uint32_t sourceHeight, int32_t* x, int32_t* y,
                        int32_t* width, int32_t* height) {
  // Any null pointer leaves all four values untouched. Rotation 0, or an unknown rotation, changes
  // nothing either.
  if (!x || !y || !width || !height) return;
  const int64_t W = sourceWidth, H = sourceHeight;
  const int64_t rx = *x, ry = *y, rw = *width, rh = *height;
  switch (rotation) {
    // e.g. the top-left pixel (0, 0, 1, 1) of a 4 x 3 image, turned clockwise, lands at (3 - 0 -
    // 1, 0) = (2, 0), the top-right of the 3 x 4 result.
    case QVO_PIXEL_ROTATE_90:
      *x = int32_t(H - ry - rh), *y = int32_t(rx), *width = int32_t(rh), *height = int32_t(rw);
      break;
    case QVO_PIXEL_ROTATE_180:
      *x = int32_t(W - rx - rw), *y = int32_t(H - ry - rh);
      break;
    case QVO_PIXEL_ROTATE_270:
      *x = int32_t(ry), *y = int32_t(W - rx - rw), *width = int32_t(rh), *height = int32_t(rw);
      break;
    default:
      break;
  }
}

int32_t qvoPixelConvertRect(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation,
                            int32_t x, int32_t y, int32_t width, int32_t height) {
  // -1 converts the whole image, whatever the other three values are.
  if (x == -1) return qvoPixelConvert(source, destination, rotation);
  if (!usable(source, destination, rotation)) return 1;
  // Only the part of the rectangle inside the source is converted: a
  // rectangle reaching past it would read and write past both buffers.
  int64_t sx = x, sy = y, sw = width, sh = height;
  // When clipping leaves nothing, nothing is converted and the answer is 0.
  if (!clipSpan(sx, sw, source->width) || !clipSpan(sy, sh, source->height)) return 0;

  // A view of the clipped rectangle: the source's type and pitch, with data moved to the
  // rectangle's first pixel.
  qvoPixelImage part = *source;
  part.width = uint32_t(sw);
  part.height = uint32_t(sh);
  part.data = pixelAddress(*source, uint32_t(sx), uint32_t(sy));

  int32_t dx = int32_t(sx), dy = int32_t(sy), dw = int32_t(sw), dh = int32_t(sh);
  qvoPixelRotateRect(rotation, source->width, source->height, &dx, &dy, &dw, &dh);
  // The turned source spans the destination: scale the rectangle with it.
  const bool turned = rotation == QVO_PIXEL_ROTATE_90 || rotation == QVO_PIXEL_ROTATE_270;
  const uint64_t turnedWidth = turned ? source->height : source->width;
  const uint64_t turnedHeight = turned ? source->width : source->height;
  int64_t ox = dx, oy = dy, ow = dw, oh = dh;
  // Scales by destination size over turned size, with the quotient truncated, e.g. turned width
  // 480 to 960 maps x 10, width 20 to x 20, width 40. The source clip above ensures that the
  // divisors are not 0.
  if (destination->width != turnedWidth) {
    ox = int64_t(uint64_t(destination->width) * uint64_t(ox) / turnedWidth);
    ow = int64_t(uint64_t(destination->width) * uint64_t(ow) / turnedWidth);
  }
  if (destination->height != turnedHeight) {
    oy = int64_t(uint64_t(destination->height) * uint64_t(oy) / turnedHeight);
    oh = int64_t(uint64_t(destination->height) * uint64_t(oh) / turnedHeight);
  }
  // Truncation can still leave part of the rectangle outside the destination, so that part is cut.
  if (!clipSpan(ox, ow, destination->width) || !clipSpan(oy, oh, destination->height)) return 0;

  qvoPixelImage target = *destination;
  target.width = uint32_t(ow);
  target.height = uint32_t(oh);
  target.data = pixelAddress(*destination, uint32_t(ox), uint32_t(oy));
  // Both sub-images go through the full converter with the same rotation, so a fast path runs
  // whenever they match one.
  return qvoPixelConvert(&part, &target, rotation);
}
