/*
 * Writes PNG images into memory through libpng. encodePng routes libpng's output through
 * appendBytes into a vector. Any libpng error jumps back to the setjmp, which frees the structures
 * and throws. discImage and rectangleImage build the RGBA pixels and hand them to encodePng.
 */
#include "tools/bodysample/png_writer.h"

#include <png.h>

#include <stdexcept>

namespace bodysample {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp to this point, so it must be set before any write call. An
  // allocation failure takes the same cleanup path.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> discImage(int size) {
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
  // In eighths of a pixel, so that every sample point is a whole number:
  // the centre and the radius are both half the size.
  const long half = 4L * size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Samples at 1/8, 3/8, 5/8 and 7/8 of the pixel each way.
          const long dx = 8L * x + 2 * sx + 1 - half;
          const long dy = 8L * y + 2 * sy + 1 - half;
          // For size 50, half is 200 and the radius squared is 40000. A sample of pixel (6, 6) at
          // dx = dy = -145 gives 42050 and falls outside.
          inside += dx * dx + dy * dy <= half * half;
        }
      uint8_t* pixel = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      pixel[0] = pixel[1] = pixel[2] = 255;
      // Inside counts 0 to 16 map to alpha with rounding: 16 gives 255 and 8 gives (2040 + 8) / 16
      // = 128.
      pixel[3] = uint8_t((inside * 255 + 8) / 16);
    }
  return encodePng(size, size, rgba);
}

std::vector<uint8_t> rectangleImage(int width, int height) {
  return encodePng(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255));
}

}  // namespace bodysample
