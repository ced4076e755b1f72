/*
 * Holds the parts of CCImage shared by every format: telling the format from the leading bytes,
 * dispatching decode, owning the pixel block, copying raw RGBA, and premultiplying and noting
 * opacity. Every entry point calls clear first, so any failure leaves an image with no pixels, no
 * size and no flags. Decoders hand a block from allocateImagePixels to takePixels, and the image
 * frees it with qkcrt::free.
 */
#include "module/framework/images/cc_image.h"

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/images/image_pixels.h"

namespace scene2d {
namespace {

// Reads length bytes; the caller's length checks keep this inside the data.
bool startsWith(const unsigned char* data, const char* prefix, size_t length) {
  return std::memcmp(data, prefix, length) == 0;
}

// The decoder for the data's first bytes; JPEG, PNG or TIFF, or
// undetermined when none fits.
ImageFormat formatOf(const unsigned char* data, uint32_t length) {
  // PNG needs more than its 8 signature bytes, so the signature alone falls through to
  // undetermined and is refused without a decode.
  if (length > 8 && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) return kImageFormatPng;
  // Two bytes alone ("II") are not enough for TIFF here and end as undetermined.
  if (length > 2 && (startsWith(data, "II", 2) || startsWith(data, "MM", 2))) return kImageFormatTiff;
  if (length >= 2 && data[0] == 0xFF && data[1] == 0xD8) return kImageFormatJpeg;
  return kImageFormatUndetermined;
}

}  // namespace

CCImage::~CCImage() { qkcrt::free(data_); }

void CCImage::clear() {
  qkcrt::free(data_);
  data_ = nullptr;
  width_ = height_ = 0;
  bitsPerComponent_ = 0;
  hasAlpha_ = premultiplied_ = opaque_ = 0;
}

void CCImage::takePixels(unsigned char* pixels, uint32_t width, uint32_t height) {
  // Does not free an earlier block; every caller clears first.
  data_ = pixels;
  width_ = uint16_t(width);
  height_ = uint16_t(height);
}

unsigned char* CCImage::giveUpData() {
  unsigned char* pixels = data_;
  data_ = nullptr;
  return pixels;
}

void CCImage::premultiply() {
  unsigned char* end = data_ + size_t(width_) * height_ * 4;
  uint32_t alphas = 0xFF;
  for (unsigned char* pixel = data_; pixel != end; pixel += 4) {
    // Alpha + 1 makes 255 scale by 256, keeping the value exactly; 128 turns 255 into 255 * 129 >>
    // 8 = 128; 0 gives 0.
    const uint32_t scale = uint32_t(pixel[3]) + 1;
    alphas &= pixel[3];
    pixel[0] = uint8_t((pixel[0] * scale) >> 8);
    pixel[1] = uint8_t((pixel[1] * scale) >> 8);
    pixel[2] = uint8_t((pixel[2] * scale) >> 8);
  }
  // The AND of all alphas stays 0xFF only when every alpha is 255; with no pixels the loop never
  // runs and the image counts as opaque.
  opaque_ = alphas == 0xFF;
}

void CCImage::noteOpaque() {
  const unsigned char* end = data_ + size_t(width_) * height_ * 4;
  uint32_t alphas = 0xFF;
  for (const unsigned char* pixel = data_; pixel != end; pixel += 4) alphas &= pixel[3];
  opaque_ = alphas == 0xFF;
}

bool CCImage::decode(const unsigned char* data, uint32_t length, ImageFormat format, int32_t width, int32_t height,
                     int32_t bitsPerComponent) {
  clear();
  if (!data || length < 1) return false;
  if (format == kImageFormatUndetermined) format = formatOf(data, length);
  switch (format) {
    case kImageFormatJpeg: return decodeJpeg(data, length);
    case kImageFormatPng: return decodePng(data, length);
    case kImageFormatTiff: return decodeTiff(data, length);
    case kImageFormatRawRgba: return takeRawPixels(data, length, width, height, bitsPerComponent);
    // Also covers undetermined data that formatOf could not place.
    default: return false;
  }
}

bool CCImage::takeRawPixels(const unsigned char* data, uint32_t length, int32_t width, int32_t height,
                            int32_t bitsPerComponent) {
  clear();
  // The 64-bit product cannot wrap: a 2 x 1 image needs 8 bytes, and 7 is refused.
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4 > length) return false;
  unsigned char* pixels = allocateImagePixels(uint32_t(width), uint32_t(height), 4);
  if (!pixels) return false;
  std::memcpy(pixels, data, size_t(width) * size_t(height) * 4);
  takePixels(pixels, uint32_t(width), uint32_t(height));
  bitsPerComponent_ = bitsPerComponent;
  // premultiplied_ stays 0 from clear: the raw bytes are kept as given.
  hasAlpha_ = 1;
  noteOpaque();
  return true;
}

}  // namespace scene2d
