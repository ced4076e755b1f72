// libFuzzer target: the framework's image loader (PNG, JPEG and TIFF told
// by their first bytes), then every byte of the decoded pixels read back,
// so that a buffer smaller than the size the image claims is caught.
#include "module/framework/images/cc_image.h"
#include "tests/fuzz/fuzz_host.h"

namespace {
volatile uint8_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  auto* image = new scene2d::CCImage;
  if (size <= UINT32_MAX && image->decode(data, uint32_t(size), scene2d::kImageFormatUndetermined)) {
    const size_t bytes = size_t(image->width()) * image->height() * image->bytesPerPixel();
    uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum ^= image->getData()[i];
    g_sink = sum;
  }
  image->release();
  qkfuzz::endInput();
  return 0;
}
