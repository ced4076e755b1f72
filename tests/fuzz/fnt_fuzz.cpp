// libFuzzer target: bitmap-font descriptions (.fnt), read into a
// configuration whose every character and kerning pair is then looked up.
#include "module/framework/text/cc_bmfont_configuration.h"
#include "tests/fuzz/fuzz_host.h"

namespace {
volatile int32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  qkfuzz::putFile("f.fnt", data, size);
  if (scene2d::CCBMFontConfiguration* font = scene2d::CCBMFontConfiguration::create("f.fnt")) {
    int32_t sum = font->getCommonHeight() + int32_t(font->characterCount());
    for (uint32_t id = 0; id < 256; ++id) {
      if (const scene2d::ccBMFontDef* definition = font->definitionOf(id)) sum += definition->xAdvance;
      sum += font->kerningAmount(id, 'A');
    }
    g_sink = sum;
  }
  qkfuzz::endInput();
  return 0;
}
