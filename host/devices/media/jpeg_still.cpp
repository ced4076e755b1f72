// JPEG still images: decoded from memory with libjpeg and scaled
// bilinearly into a rectangle of the drawing surface.
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

#include "host/core/error/error.h"
#include "host/core/file/api/file_api.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_internal.h"

namespace {

// Damaged data must never end the process (the library's own error exit
// does) nor stall it: errors, and warnings about corrupt or missing data,
// jump back to the decode.
struct StillErrorManager {
  // First member, so the pointer the library keeps in info->err can be cast to the whole struct to
  // reach recovery.
  jpeg_error_mgr base;
  // Filled by Decode's setjmp before any library call.
  jmp_buf recovery;
};

// Replaces the library's exit: the jump makes Decode's setjmp return 1, where cleanup happens.
[[noreturn]] void errorExit(j_common_ptr info) {
  longjmp(reinterpret_cast<StillErrorManager*>(info->err)->recovery, 1);
}

// Trace messages (level 0 and up) are dropped.
void emitMessage(j_common_ptr info, int level) {
  if (level < 0) errorExit(info);  // a warning: the data is corrupt or cut short
}

void outputMessage(j_common_ptr) {}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The whole image is in the buffer: asking for more means it was cut short.
boolean fillInput(j_decompress_ptr info) {
  errorExit(reinterpret_cast<j_common_ptr>(info));
}

// Skipping past the end means the data was cut short: with 10 bytes left, a skip of 12 fails;
// counts of zero or less do nothing.
void skipInput(j_decompress_ptr info, long count) {
  jpeg_source_mgr* source = info->src;
  if (count <= 0) return;
  if (size_t(count) > source->bytes_in_buffer) errorExit(reinterpret_cast<j_common_ptr>(info));
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

}  // namespace

// Results are cleared first, so a refusal leaves width and height 0 and rgb empty. Without
// keepRows every scanline is still decoded, so a size query refuses damage as drawing does.
bool qvoJpegImage::Decode(const uint8_t* data, size_t size, bool keepRows) {
  width = height = 0;
  rgb.clear();
  tooLarge = false;
  if (!data || size == 0) return false;
  jpeg_decompress_struct info;
  StillErrorManager errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = errorExit;
  errors.base.emit_message = emitMessage;
  errors.base.output_message = outputMessage;
  jpeg_source_mgr source{};
  source.init_source = initSource;
  source.fill_input_buffer = fillInput;
  source.skip_input_data = skipInput;
  source.resync_to_restart = jpeg_resync_to_restart;
  source.term_source = termSource;
  source.next_input_byte = data;
  source.bytes_in_buffer = size;

  // Only volatile locals may be relied on after the jump.
  volatile bool created = false;
  // setjmp returns 0 on entry and 1 after errorExit; only a decompressor that was created is
  // destroyed. tooLarge survives the jump.
  if (setjmp(errors.recovery)) {
    if (created) jpeg_destroy_decompress(&info);
    width = height = 0;
    rgb.clear();
    return false;
  }
  jpeg_create_decompress(&info);
  created = true;
  // Set after create, which clears the struct apart from its error manager.
  info.src = &source;
  jpeg_read_header(&info, TRUE);
  // CMYK has no RGB reading here.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) errorExit(j_common_ptr(&info));
  // Grayscale and YCbCr come out as three samples per pixel.
  info.out_color_space = JCS_RGB;
  // Dimensions are known before start allocates, so an oversized image is refused cheaply.
  jpeg_calc_output_dimensions(&info);
  // 64-bit product: 65500 x 65500 x 3 is about 12.9e9, past 32 bits.
  if (uint64_t(info.output_width) * info.output_height * 3 > kMaxStillBytes) {
    tooLarge = true;
    errorExit(j_common_ptr(&info));
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 3) errorExit(j_common_ptr(&info));
  const size_t rowBytes = size_t(info.output_width) * 3;
  JSAMPARRAY row = (*info.mem->alloc_sarray)(j_common_ptr(&info), JPOOL_IMAGE, JDIMENSION(rowBytes), 1);
  if (keepRows) rgb.resize(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    if (jpeg_read_scanlines(&info, row, 1) != 1) errorExit(j_common_ptr(&info));
    // read_scanlines has already advanced output_scanline: after the first row it is 1, so the
    // copy goes to offset 0.
    if (keepRows) std::memcpy(rgb.data() + rowBytes * (info.output_scanline - 1), row[0], rowBytes);
  }
  jpeg_finish_decompress(&info);
  width = int32_t(info.output_width);
  height = int32_t(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

// Maps the rectangle onto the whole source and writes only its part inside the image; sourcePitch
// is in bytes.
void qvoImageScaleBilinear(const uint8_t* rgb, int32_t W, int32_t H, int32_t sourcePitch,
                           const qvoImageTarget& target) {
  const qvoPixelImage& image = target.image;
  const int32_t w = target.width, h = target.height, x = target.x, y = target.y;
  if (!rgb || W < 1 || H < 1 || w < 1 || h < 1 || !image.data) return;
  // x = -2, w = 8 on an 8-wide image gives left 0, right 6: rectangle columns 2..7.
  const int32_t left = x > 0 ? x : 0;
  const int32_t top = y > 0 ? y : 0;
  const int32_t right = x + w < int32_t(image.width) ? x + w : int32_t(image.width);
  const int32_t bottom = y + h < int32_t(image.height) ? y + h : int32_t(image.height);
  if (left >= right || top >= bottom) return;
  const int32_t bytes = qvoPixelTypeBytes(image.type);
  // A one-pixel side has nothing to interpolate along.
  const float ry = h > 1 ? float(H - 1) / float(h - 1) : 0.0f;
  // Corners map to corners: W = 4, w = 8 gives rx = 3/7, so j = 7 samples column 3.
  const float rx = w > 1 ? float(W - 1) / float(w - 1) : 0.0f;
  // Rounded, then clamped to n - 2 so that t + 1 exists; a side of one gives 0. For n = 4, s = 3:
  // t = 2, fraction 1, all weight on index 3.
  auto base = [](float s, int32_t n) {
    int32_t t = int32_t(double(s) + 0.5);
    if (t < 0) t = 0;
    if (t >= n - 1) t = n - 2;
    return t < 0 ? 0 : t;
  };
  // With one column or row the +1 neighbour is the same pixel.
  auto pixel = [&](int32_t column, int32_t row) {
    if (column > W - 1) column = W - 1;
    if (row > H - 1) row = H - 1;
    return rgb + size_t(row) * size_t(sourcePitch) + size_t(column) * 3;
  };
  for (int32_t i = top - y; i < bottom - y; ++i) {
    const float sy = ry * float(i);
    const int32_t t = base(sy, H);
    const float fy = sy - float(t);
    auto* out = static_cast<uint8_t*>(image.data) + ptrdiff_t(y + i) * image.pitch;
    for (int32_t j = left - x; j < right - x; ++j) {
      const float sx = rx * float(j);
      const int32_t g = base(sx, W);
      const float fx = sx - float(g);
      const uint8_t* l0 = pixel(g, t);
      const uint8_t* l1 = pixel(g, t + 1);
      const uint8_t* r0 = pixel(g + 1, t);
      const uint8_t* r1 = pixel(g + 1, t + 1);
      const float wr0 = (1 - fy) * fx, wl0 = (1 - fy) * (1 - fx), wr1 = fy * fx, wl1 = fy * (1 - fx);
      uint8_t c[3];
      for (int k = 0; k < 3; ++k) {
        const float v = r0[k] * wr0 + l0[k] * wl0 + r1[k] * wr1 + l1[k] * wl1;
        c[k] = v >= 255.0f ? 255 : (v <= 0.0f ? 0 : uint8_t(v));
      }
      const uint32_t packed = qvoPixelPack(image.type, c[0], c[1], c[2]);
      uint8_t* p = out + ptrdiff_t(x + j) * bytes;
      // memcpy needs no alignment; other widths go low byte first.
      if (bytes == 2) {
        const auto v = uint16_t(packed);
        std::memcpy(p, &v, 2);
      } else if (bytes == 4) {
        std::memcpy(p, &packed, 4);
      } else {
        for (int32_t b = 0; b < bytes; ++b) p[b] = uint8_t(packed >> (8 * b));
      }
    }
  }
}

// Outputs are written even on failure (as 0); null ones are skipped.
bool qvoVideoGetJpegSize(const void* data, int32_t size, int32_t* width, int32_t* height) {
  qvoJpegImage image;
  const bool ok = size > 0 && image.Decode(static_cast<const uint8_t*>(data), size_t(size), false);
  if (width) *width = image.width;
  if (height) *height = image.height;
  return ok;
}

// The unnamed repeat count is ignored; negative sizes return 1 with nothing recorded.
int32_t qvoVideoDrawJpeg(const void* data, int32_t size, int32_t, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
  if (width < 0 || height < 0) return 1;
  qvoJpegImage image;
  if (size <= 0 || !image.Decode(static_cast<const uint8_t*>(data), size_t(size), true)) {
    qvoErrorRecord(QVO_DEVICE_VIDEO, QVO_VIDEO_ERR_FILEFORMAT, QVO_SEVERITY_FAILURE,
                   image.tooLarge ? "the JPEG image is larger than a still may be (64 MB of pixels)"
                                  : "the JPEG image is damaged or not in RGB or grayscale");
    return 1;
  }
  qvoImageTarget target{{}, x, y, width, height};
  // Without a surface image nothing is drawn, but the end event is still queued.
  if (qvoMediaSurfaceImage(&target.image)) {
    qvoImageScaleBilinear(image.rgb.data(), image.width, image.height, image.width * 3, target);
    qvoMediaSurfacePresent(x, y, width, height);
  }
  qvoVideoQueueEndEvent();
  return 0;
}

int32_t qvoVideoDrawJpegFile(const char* path, int32_t repeatCount, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  std::shared_ptr<std::vector<uint8_t>> bytes;
  // A read failure records a device error; an empty file returns 1 silently.
  if (!qvoMediaReadFile(path, &bytes)) {
    qvoErrorRecord(QVO_DEVICE_VIDEO, QVO_VIDEO_ERR_DEVICE, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  if (bytes->empty()) return 1;
  return qvoVideoDrawJpeg(bytes->data(), int32_t(bytes->size()), repeatCount, x, y, width, height);
}
