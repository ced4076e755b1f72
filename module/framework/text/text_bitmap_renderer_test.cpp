#include "module/framework/text/text_bitmap_renderer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "module/framework/images/cc_image.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/text_fixture.h"
#include "module/framework/text/cc_utf8.h"

namespace scene2d {
namespace {

constexpr int32_t kSize = 20;

class RendererTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    addFont(kMono, "DejaVuSansMono.ttf");
  }
  void TearDown() override {
    releaseTextState();
    FrameworkTest::TearDown();
  }

  // The lines the renderer makes of the text at that width, in the mono
  // font at 20 pixels.
  std::vector<std::string> linesOf(const char* text, int32_t width) {
    TextBitmapRenderer* renderer = TextBitmapRenderer::shared();
    EXPECT_TRUE(renderer->render("x", 0, 0, 0x11, kMono, kSize));  // loads and sizes the face
    renderer->clearLines();
    EXPECT_TRUE(renderer->splitLines(renderer->face(), text, width));
    std::vector<std::string> lines;
    for (const WrappedLine& line : renderer->lines()) lines.emplace_back(line.text.c_str(), line.text.size());
    renderer->clearLines();
    return lines;
  }

  // The rendered image of the text, or an empty one.
  struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The first and last columns with a lit pixel; -1 when none is lit.
    int32_t firstLit() const {
      for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
          if (at(x, y)) return x;
      return -1;
    }
    uint8_t at(int32_t x, int32_t y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
  };
  Picture picture(const char* text, int32_t width, int32_t height, int32_t alignment, const char* font = kMono) {
    auto* image = new CCImage;
    Picture p;
    if (image->renderText(text, width, height, alignment, font, kSize)) {
      p.width = image->width();
      p.height = image->height();
      p.rgba.assign(image->getData(), image->getData() + size_t(p.width) * size_t(p.height) * 4);
    }
    image->release();
    return p;
  }

  // The face's line height at the size, in pixels.
  int32_t lineHeight() {
    TextBitmapRenderer::shared()->render("x", 0, 0, 0x11, kMono, kSize);
    const FT_Size_Metrics& m = TextBitmapRenderer::shared()->face()->size->metrics;
    return int32_t(m.ascender >> 6) - int32_t(m.descender >> 6);
  }
};

TEST_F(RendererTest, LinesBreakAtLineFeedsAndAtTheWidth) {
  // The mono font advances 12 pixels at 20, plus the spacing of 2.
  const struct {
    const char* text;
    int32_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb", 0, {"a", "b"}},
      {"a\r\nb", 0, {"a\r", "b"}},  // the carriage return stays in its line
      {"a\n", 0, {"a", ""}},
      {"", 0, {""}},
      {"aa bb cc dd ee ff gg hh", 0, {"aa bb cc dd ee ff gg hh"}},  // width 0: only line feeds break
      {"aa bb cc", 90, {"aa bb ", "cc"}},
      {"aa bb\ncc", 500, {"aa bb", "cc"}},
      // A word wider than the width alone: an empty line before each of
      // its characters that still overflows, the word on the last line.
      {"abcdefgh", 30, {"", "", "", "", "", "", "abcdefgh"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST_F(RendererTest, TheBitmapIsFortyPixelsWiderThanTheWiderOfWidthAndText) {
  const Picture abc = picture("abc", 0, 0, 0x11);
  const Picture abcd = picture("abcd", 0, 0, 0x11);
  ASSERT_GT(abc.width, 40);
  EXPECT_EQ(abcd.width - abc.width, 14);  // one advance and the spacing
  EXPECT_EQ(picture("abc", 10, 0, 0x11).width, abc.width);
  EXPECT_EQ(picture("abc", 500, 0, 0x11).width, 540);
  // The height: the requested one, or the lines' when they need more.
  EXPECT_EQ(abc.height, lineHeight());
  EXPECT_EQ(picture("a\nb\nc", 0, 0, 0x11).height, 3 * lineHeight());
  EXPECT_EQ(picture("abc", 0, 300, 0x11).height, 300);
}

TEST_F(RendererTest, OnlyTopCentreAndTopRightMoveTheText) {
  const Picture left = picture("ab", 200, 0, 0x11);
  ASSERT_EQ(left.width, 240);
  // Every other code draws as left-aligned from the top, byte for byte.
  for (int32_t code : {0x33, 0x31, 0x32, 0x21, 0x23, 0x22, 0x00, 0x7F})
    EXPECT_EQ(picture("ab", 200, 0, code).rgba, left.rgba) << std::hex << code;

  // Centre and right: the same glyphs moved sideways, right twice as far
  // as centre within the rounding of the halving.
  const int32_t shift[2] = {picture("ab", 200, 0, 0x13).firstLit() - left.firstLit(),
                            picture("ab", 200, 0, 0x12).firstLit() - left.firstLit()};
  EXPECT_GT(shift[0], 50);
  EXPECT_NEAR(shift[1], 2 * shift[0], 3);
  for (int i = 0; i < 2; ++i) {
    const Picture moved = picture("ab", 200, 0, i == 0 ? 0x13 : 0x12);
    for (int32_t y = 0; y < left.height; ++y)
      for (int32_t x = 0; x + shift[i] < left.width; ++x)
        ASSERT_EQ(moved.at(x + shift[i], y), left.at(x, y)) << x << "," << y << " code " << i;
  }
}

TEST_F(RendererTest, PixelsAreWhitePremultipliedByCoverage) {
  const Picture p = picture("W", 0, 0, 0x11);
  int lit = 0, partial = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    EXPECT_TRUE(p.rgba[i] == p.rgba[i + 3] && p.rgba[i + 1] == p.rgba[i + 3] && p.rgba[i + 2] == p.rgba[i + 3]);
    lit += p.rgba[i + 3] != 0;
    partial += p.rgba[i + 3] != 0 && p.rgba[i + 3] != 255;
  }
  EXPECT_GT(lit, 20);
  EXPECT_GT(partial, 0);  // smoothed edges
}

TEST_F(RendererTest, TheFontComesFromThePathThenTheFontsFolderThenArial) {
  host().files.erase(kMono);
  const struct {
    const char* name;
    std::vector<std::string> present;
    bool rendered;
    std::string opened;  // the font file read, when rendered
  } cases[] = {
      {"x/Mono.ttf", {"x/Mono.ttf", "fonts/x/Mono.ttf"}, true, "x/Mono.ttf"},
      {"Mono.ttf", {"fonts/Mono.ttf"}, true, "fonts/Mono.ttf"},
      {"Missing.ttf", {"fonts/Arial.ttf"}, true, "fonts/Arial.ttf"},
      // Already under "fonts/": no second folder is tried.
      {"fonts/Missing.ttf", {"fonts/fonts/Missing.ttf", "fonts/Arial.ttf"}, true, "fonts/Arial.ttf"},
      // "fonts/Arial.ttf" is looked up as the bundled DejaVu Sans.
      {"Arial", {"fonts/DejaVuSans.ttf"}, true, "fonts/DejaVuSans.ttf"},
      // The screens' bold font is looked up as the bundled bold face.
      {"./Fonts/Play-Bold.ttf", {"./Fonts/Play-Bold.ttf", "./Fonts/DejaVuSans-Bold.ttf"}, true,
       "./Fonts/DejaVuSans-Bold.ttf"},
      {"Missing.ttf", {"Mono.ttf"}, false, ""},
  };
  for (const auto& c : cases) {
    releaseTextState();
    host().files.clear();
    host().openRequests.clear();
    for (const std::string& name : c.present) addFont(name, "DejaVuSansMono.ttf");
    const Picture p = picture("a", 0, 0, 0x11, c.name);
    EXPECT_EQ(p.width > 0, c.rendered) << c.name;
    if (c.rendered) {
      EXPECT_EQ(opensOf(c.opened), 1) << c.name;
    }
  }
}

TEST_F(RendererTest, OneFontAndSizeReadTheFontFileOnce) {
  for (const char* text : {"one", "two", "three"}) EXPECT_GT(picture(text, 0, 0, 0x11).width, 0);
  EXPECT_EQ(opensOf(kMono), 1);
}

// The pixels of the text drawn at that size, or none.
std::vector<uint8_t> pixelsOf(const char* text, const char* font, int32_t size) {
  auto* image = new CCImage;
  std::vector<uint8_t> rgba;
  if (image->renderText(text, 0, 0, 0x11, font, size))
    rgba.assign(image->getData(), image->getData() + size_t(image->width()) * size_t(image->height()) * 4);
  image->release();
  return rgba;
}

TEST_F(RendererTest, EachFontFileIsReadOnceWhateverTheSizesAndUntilTheRendererGoes) {
  constexpr char kSans[] = "fonts/DejaVuSans.ttf";
  addFont(kSans, "DejaVuSans.ttf");
  // Each label's pixels as a renderer that never drew before draws them.
  struct Label {
    const char* font;
    int32_t size;
    std::vector<uint8_t> fresh;
  };
  std::vector<Label> labels{{kMono, 20, {}}, {kSans, 30, {}}, {kMono, 30, {}}, {kSans, 12, {}}, {kMono, 20, {}}};
  for (Label& label : labels) {
    label.fresh = pixelsOf("Ag 7", label.font, label.size);
    ASSERT_FALSE(label.fresh.empty()) << label.font << " " << label.size;
    TextBitmapRenderer::destroyShared();
  }
  const int monoOpens = opensOf(kMono), sansOpens = opensOf(kSans);

  // Sizes and fonts taking turns in one renderer: the same pixels, and each
  // file opened once.
  for (const Label& label : labels) EXPECT_EQ(pixelsOf("Ag 7", label.font, label.size), label.fresh) << label.font;
  EXPECT_EQ(opensOf(kMono) - monoOpens, 1);
  EXPECT_EQ(opensOf(kSans) - sansOpens, 1);

  // A new renderer reads the file afresh.
  TextBitmapRenderer::destroyShared();
  EXPECT_EQ(pixelsOf("Ag 7", kMono, 30), labels[2].fresh);
  EXPECT_EQ(opensOf(kMono) - monoOpens, 2);
}

TEST_F(RendererTest, AFontFileThatCouldNotBeReadIsReadWhenItComes) {
  constexpr char kLate[] = "fonts/Late.ttf";
  EXPECT_TRUE(pixelsOf("a", kLate, kSize).empty());  // neither it nor the last resort is there
  addFont(kLate, "DejaVuSansMono.ttf");
  EXPECT_FALSE(pixelsOf("a", kLate, kSize).empty());
}

TEST_F(RendererTest, NullTextAndUnusableFontsFail) {
  auto* image = new CCImage;
  EXPECT_FALSE(image->renderText(nullptr, 0, 0, 0x11, kMono, kSize));
  host().files["fonts/Broken.ttf"].bytes = "not a font at all";
  EXPECT_FALSE(image->renderText("a", 0, 0, 0x11, "fonts/Broken.ttf", kSize));
  // A size too large for an image's 16-bit sides.
  EXPECT_FALSE(image->renderText("a", 70000, 0, 0x11, kMono, kSize));
  EXPECT_EQ(image->getData(), nullptr);
  // A failure leaves the renderer able to go on.
  EXPECT_TRUE(image->renderText("a", 0, 0, 0x11, kMono, kSize));
  image->release();
}

// The mono font with every glyph outline overwritten: the face opens, no
// glyph loads.
std::string fontWithBrokenGlyphs() {
  std::string font = systemFont("DejaVuSansMono.ttf");
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(font[at])) << 24 | uint32_t(uint8_t(font[at + 1])) << 16 |
           uint32_t(uint8_t(font[at + 2])) << 8 | uint8_t(font[at + 3]);
  };
  const size_t tables = size_t(uint8_t(font[4])) << 8 | uint8_t(font[5]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "glyf") == 0) font.replace(be32(entry + 8), be32(entry + 12), be32(entry + 12), '\xFF');
  }
  return font;
}

TEST_F(RendererTest, TextThatCannotBeMeasuredFailsAndItsBitmapIsFreed) {
  host().files["fonts/Broken.ttf"].bytes = fontWithBrokenGlyphs();
  auto* image = new CCImage;
  // A height of its own: the bitmap is made before the failure shows.
  EXPECT_FALSE(image->renderText("a", 0, 10, 0x11, "fonts/Broken.ttf", kSize));
  EXPECT_EQ(image->getData(), nullptr);
  int32_t width = -1, height = -1;
  EXPECT_EQ(TextBitmapRenderer::shared()->takeBitmap(&width, &height), nullptr);
  EXPECT_EQ(width, 0);
  image->release();
  // The fixture finds no block left over.
}

TEST(Utf8NextChar, DecodesOneCodePointAndMovesPastItsBytes) {
  const struct {
    const char* text;
    int32_t code;
    int consumed;
  } cases[] = {
      {"A", 65, 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},  // all four bytes count
      {"\x80x", 0x80, 1},                // a stray continuation byte is itself
      {"\xFF", 0xFF, 1},
      {"\xC3(", 0xE8, 2},                // continuations are not checked
      {"", -1, 0},                       // the terminator is not consumed
      {"\xE2\x82", 0xFFFF, 2},           // cut by the terminator: stops there
      {"\xF0", 0xFFFF, 1},
  };
  for (const auto& c : cases) {
    const char* p = c.text;
    EXPECT_EQ(ccUtf8NextChar(&p), c.code) << c.text;
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
}

TEST(FileNamePart, IsWhatFollowsTheLastSlash) {
  EXPECT_STREQ(ccFileNamePart("fonts/x/Arial.ttf"), "Arial.ttf");
  EXPECT_STREQ(ccFileNamePart("Arial.ttf"), "Arial.ttf");
  EXPECT_STREQ(ccFileNamePart("fonts/"), "");
}

}  // namespace
}  // namespace scene2d
