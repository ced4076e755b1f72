// libFuzzer target: TrueType fonts through the text renderer: the input
// is the font file, a text of several lines and scripts is laid out in a
// narrow box and drawn.
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/text/text_bitmap_renderer.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  qkfuzz::putFile("f.ttf", data, size);
  scene2d::TextBitmapRenderer* renderer = scene2d::TextBitmapRenderer::shared();
  const uint8_t alignment = size > 0 ? data[0] : 0;
  const int32_t code = alignment & 1 ? 0x13 : 0x12;
  if (renderer->render("Run 1,234 m\nПривет, мир!\tÅ", 64, 0, code, "f.ttf", 12 + alignment % 20)) {
    int32_t width = 0;
    int32_t height = 0;
    qkcrt::free(renderer->takeBitmap(&width, &height));
  }
  scene2d::TextBitmapRenderer::destroyShared();
  qkfuzz::endInput();
  return 0;
}
