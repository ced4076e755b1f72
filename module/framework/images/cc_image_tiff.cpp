// TIFF through libtiff, read from memory by client procedures.
#include <tiffio.h>

#include <cstdio>
#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/images/image_pixels.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {
namespace {

// Samples a pixel the RGBA reader is given at most: colour or CMYK, alpha
// and a few extra samples.
constexpr uint16_t kMaxTiffSamples = 8;

struct TiffSource {
  const unsigned char* data;
  uint32_t length;
  uint32_t offset;
};

TiffSource* sourceOf(thandle_t handle) { return static_cast<TiffSource*>(handle); }

// All the bytes asked for, or none when they would pass the end.
tmsize_t ccTiffReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  TiffSource* source = sourceOf(handle);
  if (count < 0 || uint64_t(source->offset) + uint64_t(count) > source->length) return 0;
  std::memcpy(buffer, source->data + source->offset, size_t(count));
  source->offset += uint32_t(count);
  return count;
}

tmsize_t ccTiffWriteProc(thandle_t, void*, tmsize_t) { return 0; }

// From the start or from the current offset, to a position inside the data.
toff_t ccTiffSeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffSource* source = sourceOf(handle);
  int64_t position;
  if (whence == SEEK_SET)
    position = int64_t(offset);
  else if (whence == SEEK_CUR)
    position = int64_t(source->offset) + int64_t(offset);
  else
    return toff_t(-1);
  if (position < 0 || position >= int64_t(source->length)) return toff_t(-1);
  source->offset = uint32_t(position);
  return toff_t(position);
}

int ccTiffCloseProc(thandle_t) { return 0; }

toff_t ccTiffSizeProc(thandle_t handle) { return sourceOf(handle)->length; }

int ccTiffMapProc(thandle_t, void**, toff_t*) { return 0; }

void ccTiffUnmapProc(thandle_t, void*, toff_t) {}

// The library's errors and warnings are the decoder's result, not output.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* openTiff(TiffSource* source) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  // No single allocation of the library's beyond what a picture may take
  // at all: a strip's size is the file's to declare.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImageBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
  TIFF* tiff = TIFFClientOpenExt("file.tif", "r", source, ccTiffReadProc, ccTiffWriteProc, ccTiffSeekProc,
                                 ccTiffCloseProc, ccTiffSizeProc, ccTiffMapProc, ccTiffUnmapProc, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

}  // namespace

bool CCImage::decodeTiff(const unsigned char* data, uint32_t length) {
  clear();
  if (!data) return false;
  TiffSource source{data, length, 0};
  TIFF* tiff = openTiff(&source);
  if (!tiff) return false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t samples = 1;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (samples == 0 || samples > kMaxTiffSamples) {
    ccLog("TIFF: %u samples a pixel is more than a picture may have", unsigned(samples));
    TIFFClose(tiff);
    return false;
  }
  if (!ccImageSizeUsable("TIFF", width, height, 4)) {
    TIFFClose(tiff);
    return false;
  }
  // The RGBA reader fills the pixels in place: 32-bit ABGR words are
  // R, G, B, A bytes in memory on this little-endian machine.
  unsigned char* pixels = allocateImagePixels(width, height, 4);
  const bool decoded = pixels && TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(pixels),
                                                           ORIENTATION_TOPLEFT, 0) == 1;
  TIFFClose(tiff);
  if (!decoded) {
    qkcrt::free(pixels);
    return false;
  }
  takePixels(pixels, width, height);
  bitsPerComponent_ = 8;
  hasAlpha_ = 1;
  premultiplied_ = 1;
  noteOpaque();
  return true;
}

}  // namespace scene2d
