// A decoded bitmap: rows from top to bottom, packed, 4 bytes R, G, B, A a
// pixel when it has alpha (R, G and B then premultiplied), else 3 bytes
// R, G, B. PNG, JPEG and TIFF files are decoded from memory.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

enum ImageFormat : int32_t {
  kImageFormatJpeg = 0,
  kImageFormatPng = 1,
  kImageFormatTiff = 2,
  kImageFormatRawRgba = 3,
  kImageFormatUndetermined = 4,  // told by the data's first bytes
};

class CCImage : public CCObject {
 public:
  CCImage() = default;
  ~CCImage() override;

  virtual uint16_t width() const { return width_; }
  virtual uint16_t height() const { return height_; }
  virtual int32_t bitsPerComponent() const { return bitsPerComponent_; }

  // Decodes a whole file held in memory; the caller keeps the data. Width,
  // height and bits per component are for raw pixels only. On failure the
  // image holds no pixels.
  bool decode(const unsigned char* data, uint32_t length, ImageFormat format, int32_t width = 0,
              int32_t height = 0, int32_t bitsPerComponent = 8);
  bool decodeJpeg(const unsigned char* data, uint32_t length);
  bool decodePng(const unsigned char* data, uint32_t length);
  bool decodeTiff(const unsigned char* data, uint32_t length);
  // The text drawn with a TrueType font into white RGBA premultiplied by
  // coverage, `width` wide (0: as wide as its lines) and at least `height`
  // high; the alignment code as CCTexture2D::initWithString makes it.
  // False for a null text, a font that cannot be found or a text that
  // cannot be laid out.
  bool renderText(const char* text, int32_t width, int32_t height, int32_t alignment, const char* fontName,
                  int32_t fontSize);
  // Copies width x height x 4 bytes of RGBA, when the data holds them.
  bool takeRawPixels(const unsigned char* data, uint32_t length, int32_t width, int32_t height,
                     int32_t bitsPerComponent);

  const unsigned char* getData() const { return data_; }
  // The pixels handed to the caller, who frees them with qkcrt::free; the
  // image keeps its size and flags, and no pixels.
  unsigned char* giveUpData();
  bool hasAlpha() const { return hasAlpha_ != 0; }
  bool isPremultipliedAlpha() const { return premultiplied_ != 0; }
  // Bytes a pixel: 4 with alpha, 3 without.
  uint32_t bytesPerPixel() const { return hasAlpha_ ? 4 : 3; }
  // No alpha, or an alpha of 255 in every pixel of a decoded file: what is
  // drawn of it covers what lies below.
  bool isOpaque() const { return !hasAlpha_ || opaque_ != 0; }

 private:
  // Frees the pixels and forgets size and flags.
  void clear();
  // Takes a block of allocateImagePixels as the pixels.
  void takePixels(unsigned char* pixels, uint32_t width, uint32_t height);
  // R, G and B scaled by alpha: value x (A + 1) >> 8, so that an opaque
  // pixel keeps its colour; notes whether every pixel is opaque.
  void premultiply();
  // Notes whether every pixel's alpha is 255.
  void noteOpaque();

  uint16_t width_ = 0;
  uint16_t height_ = 0;
  int32_t bitsPerComponent_ = 0;
  unsigned char* data_ = nullptr;
  uint8_t hasAlpha_ = 0;
  uint8_t premultiplied_ = 0;
  uint8_t opaque_ = 0;  // every alpha 255, when it has alpha
};

}  // namespace scene2d
