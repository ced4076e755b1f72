// JPEG encoding of camera captures. The destination grows as the encoder
// fills it and a failing encoder returns through a jump instead of ending
// the process, so a capture fails cleanly rather than losing its bytes.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "host/devices/services/camera/camera.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr standard;
  jmp_buf escape;
};

[[noreturn]] void onError(j_common_ptr info) {
  longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void onMessage(j_common_ptr) {}  // warnings are not worth a line on standard error

}  // namespace

bool qvoCameraCaptureJpeg(const uint8_t* picture, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  if (!picture || !out || width <= 0 || height <= 0) return false;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = onError;
  errors.standard.output_message = onMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Rows of 3 bytes for encoders that take only RGB; kept outside the
  // jump's reach.
  std::vector<uint8_t> row(size_t(width) * 3);
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
#ifdef JCS_EXTENSIONS
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
#else
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
#endif
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, QVO_CAMERA_CAPTURE_JPEG_QUALITY, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = picture + size_t(info.next_scanline) * size_t(width) * 4;
#ifdef JCS_EXTENSIONS
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(source)};
#else
    for (int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = source[size_t(x) * 4 + c];
    JSAMPROW rows[1] = {row.data()};
#endif
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  out->assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return true;
}
