// PNG through libpng, read from a memory file of the host's file API.
#include <png.h>

#include <climits>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/images/image_pixels.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {
namespace {

// One decode's state, outside the frame that sets the error jump, so that
// nothing in it is lost when libpng jumps back.
struct PngRead {
  // Opened by decodePng and closed there on every path after the open.
  qvoFile file = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Row pointers into pixels, freed by decodePng whether or not the decode succeeds.
  png_bytepp rows = nullptr;
  // Freed on failure; on success ownership passes to the image through takePixels.
  unsigned char* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;
  int bitDepth = 0;
  // Set only when libpng jumped back, so early refusals such as a wrong signature log nothing.
  bool libraryError = false;
};

// Jumps to the setjmp in readPng in place of libpng's default handling, so its messages never
// reach stderr.
[[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngWarning(png_structp, png_const_charp) {}

// The requested bytes from the memory file; running short is an error.
void ccPngReadFromFile(png_structp png, png_bytep out, size_t length) {
  // qvoFileRead takes an int32 count, hence the limit; a short read raises png_error, which lands
  // in pngFail and makes readPng return false with libraryError set.
  const auto* read = static_cast<const PngRead*>(png_get_io_ptr(png));
  if (length > size_t(INT32_MAX) || qkapi::qvoFileRead(out, 1, int32_t(length), read->file) != int32_t(length))
    png_error(png, "read past the end of the data");
}

// Asks libpng for 8-bit RGB or RGBA from every colour type: palettes expand, low-depth gray
// widens, tRNS becomes an alpha channel, 16-bit keeps its high byte, and gray copies into R, G and
// B. png_read_update_info must come last, so that the later channel and row-byte queries see the
// transformed layout.
void setTransformations(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  const bool gray = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_bit_depth(png, info) < 8) {
    if (gray)
      png_set_expand_gray_1_2_4_to_8(png);
    else
      png_set_packing(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (gray) png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
}

bool readPng(PngRead& read) {
  unsigned char signature[sizeof kPngSignature];
  // The signature is checked by hand before libpng exists, so data that is not PNG fails quietly.
  if (qkapi::qvoFileRead(signature, 1, sizeof signature, read.file) != int32_t(sizeof signature) ||
      std::memcmp(signature, kPngSignature, sizeof signature) != 0)
    return false;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarning);
  if (!read.png) return false;
  read.info = png_create_info_struct(read.png);
  if (!read.info) return false;
  // Any libpng error after this point returns here through pngFail.
  if (setjmp(png_jmpbuf(read.png))) {
    read.libraryError = true;
    return false;
  }
  png_set_read_fn(read.png, &read, ccPngReadFromFile);
  // Tells libpng that the 8 signature bytes were already taken from the file.
  png_set_sig_bytes(read.png, sizeof kPngSignature);
  png_read_info(read.png, read.info);
  // Every image is expanded to at most 4 bytes a pixel.
  if (!ccImageSizeUsable("PNG", png_get_image_width(read.png, read.info), png_get_image_height(read.png, read.info), 4))
    return false;
  setTransformations(read.png, read.info);

  read.width = png_get_image_width(read.png, read.info);
  read.height = png_get_image_height(read.png, read.info);
  read.channels = png_get_channels(read.png, read.info);
  read.bitDepth = png_get_bit_depth(read.png, read.info);
  const size_t rowBytes = size_t(read.width) * read.channels;
  // Guards the buffer: rows are assumed packed at 3 or 4 bytes a pixel.
  if ((read.channels != 3 && read.channels != 4) || png_get_rowbytes(read.png, read.info) != rowBytes) return false;
  read.pixels = allocateImagePixels(read.width, read.height, read.channels);
  read.rows = static_cast<png_bytepp>(qkcrt::malloc(sizeof(png_bytep) * read.height));
  if (!read.pixels || !read.rows) return false;
  // Pointers into one contiguous block, so png_read_image fills the final layout itself, including
  // interlace passes.
  for (uint32_t y = 0; y < read.height; ++y) read.rows[y] = read.pixels + y * rowBytes;
  png_read_image(read.png, read.rows);
  return true;
}

}  // namespace

bool CCImage::decodePng(const unsigned char* data, uint32_t length) {
  clear();
  // The memory file takes an int32 length.
  if (!data || length > uint32_t(INT32_MAX)) return false;
  PngRead read;
  // A read-only memory file: the host never writes through the pointer.
  read.file = qkapi::qvoFileOpenFromMemory(const_cast<unsigned char*>(data), int32_t(length));
  if (!read.file) return false;
  const bool decoded = readPng(read);
  qkcrt::free(read.rows);
  // The info struct is destroyed only when it was made.
  if (read.png) png_destroy_read_struct(&read.png, read.info ? &read.info : nullptr, nullptr);
  qkapi::qvoFileClose(read.file);
  if (!decoded) {
    qkcrt::free(read.pixels);
    if (read.libraryError) ccLog("ERROR: An error occured while reading the PNG file");
    return false;
  }
  takePixels(read.pixels, read.width, read.height);
  bitsPerComponent_ = read.bitDepth;
  hasAlpha_ = read.channels == 4;
  // Set even without alpha, while premultiply runs only when there are four channels.
  premultiplied_ = 1;
  if (hasAlpha_) premultiply();
  return true;
}

}  // namespace scene2d
