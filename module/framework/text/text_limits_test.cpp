// The limit on the bitmap a text is drawn into: a font whose metrics make
// it larger than any texture can hold is refused with one log line before
// the bitmap is allocated (a hostile font asked for gigabytes).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/text/text_bitmap_renderer.h"

namespace {

using scene2d::TextBitmapRenderer;

constexpr char kSystemFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans with its em made as small as a font may declare (16 units):
// every metric in pixels grows 128 times.
std::string fontWithTinyEm() {
  std::ifstream in(kSystemFont, std::ios::binary);
  std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto big = [&](size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | uint8_t(font[at + i]);
    return value;
  };
  const uint32_t tables = big(4, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "head") != 0) continue;
    const size_t unitsPerEm = big(entry + 8, 4) + 18;
    font[unitsPerEm] = 0;
    font[unitsPerEm + 1] = 16;
  }
  return font;
}

class TextLimitsTest : public FrameworkTest {
 protected:
  void TearDown() override {
    TextBitmapRenderer::destroyShared();
    scene2d::CCFileUtils::purgeShared();
    FrameworkTest::TearDown();
  }
};

TEST_F(TextLimitsTest, ABitmapLargerThanATextureIsRefusedWithOneLine) {
  host().files["tiny_em.ttf"].bytes = fontWithTinyEm();
  ASSERT_GT(host().files["tiny_em.ttf"].bytes.size(), 100000u) << kSystemFont;
  std::ifstream in(kSystemFont, std::ios::binary);
  host().files["plain.ttf"].bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

  TextBitmapRenderer* renderer = TextBitmapRenderer::shared();
  EXPECT_TRUE(renderer->render("a\nb\nc", 0, 0, 0x11, "plain.ttf", 24));
  int32_t width = 0;
  int32_t height = 0;
  qkcrt::free(renderer->takeBitmap(&width, &height));
  EXPECT_TRUE(host().output.empty()) << host().allOutput();

  EXPECT_FALSE(renderer->render("a\nb\nc", 0, 0, 0x11, "tiny_em.ttf", 24));
  ASSERT_EQ(host().output.size(), 1u);
  EXPECT_EQ(host().output[0].find("scene2d debug info [Text: "), 0u) << host().output[0];
  EXPECT_NE(host().output[0].find("pixels is more than the game can use"), std::string::npos) << host().output[0];
}

}  // namespace
