// The reader of PVR texture files, versions 2 and 3, plain or wrapped in
// ".ccz" or gzip: it parses the header, lists the mip levels inside the
// file's bytes and uploads them into a new GL texture. It lives only while
// a texture is made from the file.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/textures/cc_pixel_format.h"

namespace scene2d {

// One mip level inside the file's bytes.
struct PVRLevel {
  const unsigned char* address;
  uint32_t length;
};

// How one of the file's pixel formats is uploaded.
struct PVRFormatRecord {
  qkgl::GLenum internalFormat;
  qkgl::GLenum format;
  qkgl::GLenum type;
  uint32_t bitsPerPixel;
  bool compressed;
  bool alpha;
  CCPixelFormat pixelFormat;
};

class CCTexturePVR : public CCObject {
 public:
  static constexpr uint32_t kMaxLevels = 16;

  CCTexturePVR() = default;
  // Deletes the GL texture unless it was handed over.
  ~CCTexturePVR() override;

  // Reads, parses and uploads the file. On failure the reader has
  // released itself.
  bool initWithContentsOfFile(const char* path);
  // Each refuses data that is not its version, whose format no row knows,
  // or whose levels would reach past the data or need more than 16
  // entries.
  bool unpackV2Data(const unsigned char* data, uint32_t length);
  bool unpackV3Data(const unsigned char* data, uint32_t length);
  // Makes the GL texture from the level table; with no level, none.
  bool uploadLevels();

  // The GL name, which the reader will no longer delete.
  qkgl::GLuint takeName();
  uint32_t numberOfMipmaps() const { return numberOfMipmaps_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool hasAlpha() const { return hasAlpha_; }
  CCPixelFormat format() const { return format_; }
  const PVRLevel& level(uint32_t index) const { return levels_[index]; }

 private:
  // Lists the level at `at` of the current size, no longer than
  // `available` bytes, and halves the size. False when the table is full
  // or the level's pixels do not fit.
  bool addLevel(const unsigned char* at, uint64_t available, uint32_t& width, uint32_t& height, uint32_t& length);

  PVRLevel levels_[kMaxLevels] = {};
  uint32_t numberOfMipmaps_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  qkgl::GLuint name_ = 0;
  bool hasAlpha_ = false;
  bool nameHandedOver_ = false;
  CCPixelFormat format_ = kCCPixelFormatRGBA8888;
  const PVRFormatRecord* formatRecord_ = nullptr;
};

}  // namespace scene2d
