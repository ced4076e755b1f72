// The pixel formats of textures, with how each is uploaded from memory.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

namespace scene2d {

enum CCPixelFormat : int32_t {
  kCCPixelFormatRGBA8888 = 0,
  kCCPixelFormatRGB888 = 1,
  kCCPixelFormatRGB565 = 2,
  kCCPixelFormatA8 = 3,
  kCCPixelFormatI8 = 4,
  kCCPixelFormatAI88 = 5,
  kCCPixelFormatRGBA4444 = 6,
  kCCPixelFormatRGB5A1 = 7,
  kCCPixelFormatPVRTC4 = 8,
  kCCPixelFormatPVRTC2 = 9,
};

struct ccPixelFormatInfo {
  qkgl::GLenum format;  // also the internal format; 0: not uploaded from memory
  qkgl::GLenum type;
  int32_t bitsPerPixel;    // as reported: RGB888 counts 32
  uint32_t bytesPerPixel;  // as packed in memory for the upload
};

// The row of a format 0-9, or null for any other value.
const ccPixelFormatInfo* ccPixelFormatInfoOf(CCPixelFormat format);

// Whether every texel of the format samples with alpha 1: RGB888, RGB565
// and I8.
bool ccPixelFormatIsOpaque(CCPixelFormat format);

}  // namespace scene2d
