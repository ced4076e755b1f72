// Pixel format conversion: the one service through which the host copies
// pixels between buffers of different types, turning the image by a
// multiple of 90 degrees and scaling it to the destination (nearest
// sample). The surface, video playback, still images and the camera use it.
#pragma once

#include <cstdint>

// A pixel type code: bits 0-3 the layout, bits 4-6 the bytes per pixel
// (0x10 one ... 0x40 four), 0x400 RGB order (red most significant) or 0x800
// BGR order (blue most significant).
using qvoPixelType = uint32_t;

enum : qvoPixelType {
  QVO_PIXEL_LAYOUT_MASK = 0xF,
  QVO_PIXEL_BYTES_MASK = 0x70,
  QVO_PIXEL_ORDER_RGB = 0x400,
  QVO_PIXEL_ORDER_BGR = 0x800,
  // Layouts of the low bits.
  QVO_PIXEL_LAYOUT_444 = 1,
  QVO_PIXEL_LAYOUT_565 = 2,
  QVO_PIXEL_LAYOUT_1555 = 3,
  QVO_PIXEL_LAYOUT_666 = 4,
  QVO_PIXEL_LAYOUT_888 = 5,
  QVO_PIXEL_LAYOUT_5551 = 6,
  QVO_PIXEL_LAYOUT_8888 = 7,
  // The types the host converts most, with fast paths.
  QVO_PIXEL_RGB444 = 0x421,
  QVO_PIXEL_RGB565 = 0x422,
  QVO_PIXEL_RGB666 = 0x444,
  QVO_PIXEL_RGB888 = 0x445,
  QVO_PIXEL_BGR888 = 0x845,
};

// An image in a buffer its caller owns. Rows are `pitch` bytes apart (a
// negative pitch walks a bottom-up buffer); `data` is the first pixel of
// the first row.
struct qvoPixelImage {
  uint32_t width;
  uint32_t height;
  int32_t pitch;
  qvoPixelType type;
  void* data;
};

// Rotations, clockwise.
enum qvoPixelRotation : int32_t {
  QVO_PIXEL_ROTATE_0 = 0,
  QVO_PIXEL_ROTATE_90 = 1,
  QVO_PIXEL_ROTATE_180 = 2,
  QVO_PIXEL_ROTATE_270 = 3,
};

// 1-4, or 0 for a type whose byte count is not supported.
int32_t qvoPixelTypeBytes(qvoPixelType type);

// The pixel value of one colour by the type's layout; 0 for a type with
// neither order bit or an unknown layout.
uint32_t qvoPixelPack(qvoPixelType type, uint8_t r, uint8_t g, uint8_t b);
// The colour of a pixel value: each component's bits moved to the top of
// 8 bits, the low bits 0; alpha and fill bits are dropped. Nothing is
// written for a type with neither order bit.
void qvoPixelUnpack(qvoPixelType type, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b);

// Converts the whole source into the whole destination: the fast paths,
// else the generic one. 0, or 1 for an image or rotation that cannot be
// converted (nothing is written then).
//
// Sizes: with the source turned by the rotation to sw x sh, destination
// pixel (i, j) takes turned-source pixel (i * sx >> 16, j * sy >> 16), where
// sx = ceil(sw * 65536 / dw) and sy = ceil(sh * 65536 / dh); a position past
// the source's last column or row takes that last one.
int32_t qvoPixelConvert(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation);
// Converts the source rectangle (x, y, width, height) into the matching
// rectangle of the destination. x = -1 converts the whole image; an empty
// rectangle converts nothing. The rectangle is clipped to the source.
int32_t qvoPixelConvertRect(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation,
                            int32_t x, int32_t y, int32_t width, int32_t height);
// Maps a rectangle of a sourceWidth x sourceHeight image into the image
// turned by the rotation.
void qvoPixelRotateRect(int32_t rotation, uint32_t sourceWidth, uint32_t sourceHeight, int32_t* x, int32_t* y,
                        int32_t* width, int32_t* height);

// 0 when a fast path did the conversion, 1 when none applies.
int32_t qvoPixelConvertFast(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation);
// Every combination of types, rotations and sizes. 0, or 1 as qvoPixelConvert.
int32_t qvoPixelConvertGeneric(const qvoPixelImage* source, const qvoPixelImage* destination, int32_t rotation);
