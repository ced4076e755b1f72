// JPEG through libjpeg, read from memory by a source manager of our own.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/images/image_pixels.h"

namespace scene2d {
namespace {

constexpr int kRgbComponents = 3;

// One decode's state, outside the frame that sets the error jump.
struct JpegRead {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_source_mgr source;
  jmp_buf failed;
  unsigned char* pixels;
  uint32_t width;
  uint32_t height;
};

// The library's errors come back to the decoder as a failure; its
// messages are not printed.
[[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(static_cast<JpegRead*>(info->client_data)->failed, 1); }

void jpegQuiet(j_common_ptr) {}

// The whole block is the input from the start: there is never more to
// come, so running out is an error, never a suspension.
void sourceStart(j_decompress_ptr) {}

boolean sourceRunsOut(j_decompress_ptr info) {
  ERREXIT(info, JERR_INPUT_EMPTY);
  return FALSE;
}

void sourceSkip(j_decompress_ptr info, long count) {
  jpeg_source_mgr* source = info->src;
  if (count <= 0) return;
  const size_t skipped = size_t(count) < source->bytes_in_buffer ? size_t(count) : source->bytes_in_buffer;
  source->next_input_byte += skipped;
  source->bytes_in_buffer -= skipped;
}

void sourceEnd(j_decompress_ptr) {}

bool readJpeg(JpegRead& read, const unsigned char* data, uint32_t length) {
  read.info.err = jpeg_std_error(&read.errors);
  read.errors.error_exit = jpegFail;
  read.errors.output_message = jpegQuiet;
  read.info.client_data = &read;
  if (setjmp(read.failed)) return false;
  jpeg_create_decompress(&read.info);
  read.source.next_input_byte = data;
  read.source.bytes_in_buffer = length;
  read.source.init_source = sourceStart;
  read.source.fill_input_buffer = sourceRunsOut;
  read.source.skip_input_data = sourceSkip;
  read.source.resync_to_restart = jpeg_resync_to_restart;
  read.source.term_source = sourceEnd;
  read.info.src = &read.source;
  if (jpeg_read_header(&read.info, TRUE) != JPEG_HEADER_OK) return false;
  // Before the decompressor sizes its buffers by the header.
  if (!ccImageSizeUsable("JPEG", read.info.image_width, read.info.image_height, kRgbComponents)) return false;

  if (read.info.jpeg_color_space == JCS_RGB) return false;
  if (read.info.jpeg_color_space == JCS_GRAYSCALE || read.info.jpeg_color_space == JCS_YCbCr)
    read.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&read.info);
  // Images without alpha are 3 bytes a pixel: CMYK and the like are not.
  if (read.info.output_components != kRgbComponents) return false;
  read.width = read.info.output_width;
  read.height = read.info.output_height;
  read.pixels = allocateImagePixels(read.width, read.height, kRgbComponents);
  if (!read.pixels) return false;
  const size_t rowBytes = size_t(read.width) * kRgbComponents;
  while (read.info.output_scanline < read.info.output_height) {
    JSAMPROW row = read.pixels + size_t(read.info.output_scanline) * rowBytes;
    if (jpeg_read_scanlines(&read.info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&read.info);
  return true;
}

}  // namespace

bool CCImage::decodeJpeg(const unsigned char* data, uint32_t length) {
  clear();
  if (!data) return false;
  JpegRead read{};
  const bool decoded = readJpeg(read, data, length);
  jpeg_destroy_decompress(&read.info);
  if (!decoded) {
    qkcrt::free(read.pixels);
    return false;
  }
  takePixels(read.pixels, read.width, read.height);
  bitsPerComponent_ = 8;
  return true;
}

}  // namespace scene2d
