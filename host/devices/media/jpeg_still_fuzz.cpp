// libFuzzer target: JPEG stills as the video device and the splash read
// them: the size query, and the decode with its rows kept, scaled into a
// small 16-bit picture as the still is drawn onto the surface.
#include <cstdint>
#include <vector>

#include "host/devices/media/media_internal.h"

namespace {
volatile uint32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t width = 0, height = 0;
  qvoVideoGetJpegSize(data, int32_t(size), &width, &height);
  qvoJpegImage image;
  if (!image.Decode(data, size, true)) return 0;
  // Every row was kept: the scaler reads them all.
  if (image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) __builtin_trap();
  std::vector<uint16_t> pixels(40 * 30);
  qvoImageTarget target{{40, 30, 80, QVO_PIXEL_RGB565, pixels.data()}, -3, -2, 37, 29};
  qvoImageScaleBilinear(image.rgb.data(), image.width, image.height, image.width * 3, target);
  uint32_t sum = 0;
  for (uint16_t pixel : pixels) sum += pixel;
  g_sink = sum + uint32_t(width + height);
  return 0;
}
