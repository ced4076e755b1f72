// Bitmap-font labels on Mesa, with the synthetic block font: every glyph
// is an 8 x 16 block of its own colour one pixel right of the pen and two
// below the line's top, advancing 10 (".": a 4 x 4 block on the base line
// advancing 6; space: nothing, advancing 6); lines are 20 high.
#include "module/framework/text/cc_label_bmfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/test/cc_bmfont_configuration_access.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_label_bmfont_access.h"
#include "module/framework/test/cc_sprite_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/label_fixture.h"
#include "module/framework/text/cc_bmfont_configuration.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/test/framework_fixture.h"

namespace scene2d {
namespace {

// The displayed units as text (they are all ASCII here).
std::string displayed(const CCLabelBMFont* label) {
  std::string text;
  for (uint16_t unit : CCLabelBMFontTestAccess::getDisplayedString(*label)) text += char(unit);
  return text;
}

class LabelBMFontTest : public LabelOnGL {
 protected:
  // A label with its lower-left corner at (x, y).
  CCLabelBMFont* label(const char* text, float x = 10, float y = 10, float width = kCCLabelAutomaticWidth,
                       int32_t alignment = kCCTextAlignmentLeft) {
    CCLabelBMFont* made = CCLabelBMFont::createWithAlignment(text, kBlocks, width, alignment, CCPoint());
    EXPECT_NE(made, nullptr);
    made->setAnchorPoint(CCPoint(0, 0));
    made->setPosition(CCPoint(x, y));
    return made;
  }
  // The glyph sprite of the character at that index.
  static CCSprite* glyph(const CCLabelBMFont* label, int32_t index) {
    return static_cast<CCSprite*>(label->getChildByTag(index));
  }
};

TEST_F(LabelBMFontTest, GlyphsSitWhereTheirDefinitionsPlaceThem) {
  show(label("ab.c"));
  // Pens 0, 10, 20, 26 from x 10; the blocks' centres, and the gaps.
  const struct {
    int32_t x, y;
    char character;  // 0: background
  } probes[] = {{15, 20, 'a'}, {25, 20, 'b'}, {33, 16, '.'}, {41, 20, 'c'}, {11, 12, 'a'}, {18, 27, 'a'},
                {10, 20, 0},   {20, 20, 0},   {33, 20, 0},   {15, 29, 0},   {15, 11, 0},   {46, 20, 0}};
  for (const auto& p : probes) expectRGB(p.x, p.y, colourOf(p.character));
}

TEST_F(LabelBMFontTest, TwoLinesSitALineHeightApart) {
  CCLabelBMFont* two = label("ab\ncd");
  EXPECT_FLOAT_EQ(two->getContentSize().height, 40.0f);
  EXPECT_FLOAT_EQ(two->getContentSize().width, 20.0f);
  EXPECT_FLOAT_EQ(glyph(two, 0)->getPositionY() - glyph(two, 3)->getPositionY(), 20.0f);
  EXPECT_EQ(glyph(two, 2), nullptr);  // the line feed has no glyph
  show(two);
  for (auto [x, y, c] : {std::tuple{15, 40, 'a'}, {25, 40, 'b'}, {15, 20, 'c'}, {25, 20, 'd'}})
    expectRGB(x, y, colourOf(c));
  // A trailing line feed adds no line.
  EXPECT_FLOAT_EQ(label("ab\n")->getContentSize().height, 20.0f);
  EXPECT_FLOAT_EQ(label("ab\n\n")->getContentSize().height, 40.0f);
}

TEST_F(LabelBMFontTest, ACharacterTheFontLacksTakesNoRoom) {
  CCLabelBMFont* gap = label("aZb");
  EXPECT_EQ(glyph(gap, 1), nullptr);
  EXPECT_FLOAT_EQ(glyph(gap, 2)->getPositionX(), 15.0f);  // right after "a"
  EXPECT_FLOAT_EQ(gap->getContentSize().width, 20.0f);
  show(gap);
  expectRGB(25, 20, colourOf('b'));
}

TEST_F(LabelBMFontTest, TheContentSizeCountsTheLastGlyphsOverhang) {
  // "." advances 6 past its 4-pixel block: the advance counts; a space has
  // no block at all.
  EXPECT_FLOAT_EQ(label("a.")->getContentSize().width, 16.0f);
  EXPECT_FLOAT_EQ(label("")->getContentSize().width, 0.0f);
  EXPECT_FLOAT_EQ(label("a ")->getContentSize().width, 16.0f);
}

TEST_F(LabelBMFontTest, AWidthWrapsAtSpaces) {
  const struct {
    const char* text;
    bool breakWithoutSpaces;
    const char* shown;
  } cases[] = {
      {"aaaa bbbb cccc", false, "aaaa bbbb\ncccc"},
      {"aaaa bbbb cccc dd", false, "aaaa bbbb\ncccc dd"},
      // A word wider than the width stays whole without break-without-spaces...
      {"aaaaaaaaaaaaaaa", false, "aaaaaaaaaaaaaaa"},
      // ...and is cut between glyphs with it.
      {"aaaaaaaaaaaaaaa", true, "aaaaaaaaaa\naaaaa"},
      {"aaaa bbbbbbbbbbbbbbb", true, "aaaa bbbbb\nbbbbbbbbbb"},
      {"ab\ncd", false, "ab\ncd"},
  };
  for (const auto& c : cases) {
    CCLabelBMFont* wrapped = label(c.text, 0, 0, 100);
    if (c.breakWithoutSpaces) wrapped->setLineBreakWithoutSpace(true);
    EXPECT_EQ(displayed(wrapped), c.shown) << c.text;
    EXPECT_STREQ(wrapped->getString(), c.text);
  }
  CCLabelBMFont* wrapped = label("aaaa bbbb cccc", 10, 10, 100);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().height, 40.0f);
  show(wrapped);
  expectRGB(15, 40, colourOf('a'));
  expectRGB(15, 20, colourOf('c'));
}

TEST_F(LabelBMFontTest, AGlyphWiderThanTheWidthEndsTheCutting) {
  CCLabelBMFont* narrow = label("aaa", 0, 0, 5);
  narrow->setLineBreakWithoutSpace(true);
  EXPECT_EQ(displayed(narrow), "a\na\na");
}

TEST_F(LabelBMFontTest, CentreAndRightMoveEachLineByItsShortfall) {
  // Line widths: "a" 9 (its glyph's centre 5 plus half its 8), "bbbb" 39;
  // the label is 40 wide.
  const struct {
    int32_t alignment;
    float shiftA, shiftB;
  } cases[] = {{kCCTextAlignmentLeft, 0, 0}, {kCCTextAlignmentCenter, 20 - 4.5f, 20 - 19.5f},
               {kCCTextAlignmentRight, 40 - 9, 40 - 39}};
  for (const auto& c : cases) {
    CCLabelBMFont* aligned = label("a\nbbbb", 0, 0, kCCLabelAutomaticWidth, c.alignment);
    EXPECT_FLOAT_EQ(glyph(aligned, 0)->getPositionX(), 5 + c.shiftA) << c.alignment;
    EXPECT_FLOAT_EQ(glyph(aligned, 2)->getPositionX(), 5 + c.shiftB) << c.alignment;
    EXPECT_FLOAT_EQ(glyph(aligned, 5)->getPositionX(), 35 + c.shiftB) << c.alignment;
  }
  CCLabelBMFont* right = label("a\nbbbb", 10, 10, kCCLabelAutomaticWidth, kCCTextAlignmentRight);
  show(right);
  expectRGB(10 + 31 + 5, 40, colourOf('a'));
  expectRGB(10 + 31 - 2, 40, 0);
  expectRGB(10 + 1 + 5, 20, colourOf('b'));
}

TEST_F(LabelBMFontTest, NewTextReusesTheGlyphsByIndex) {
  CCLabelBMFont* text = label("abc");
  const std::vector<CCSprite*> before = {glyph(text, 0), glyph(text, 1), glyph(text, 2)};
  text->setString("abc");
  text->setString("cab");
  EXPECT_EQ(text->getChildrenCount(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(glyph(text, i), before[size_t(i)]);
    EXPECT_TRUE(glyph(text, i)->isVisible());
  }
  text->setString("a");
  EXPECT_EQ(text->getChildrenCount(), 3u);
  EXPECT_FALSE(glyph(text, 1)->isVisible());
  EXPECT_FLOAT_EQ(text->getContentSize().width, 10.0f);
  show(text);
  expectRGB(15, 20, colourOf('a'));
  expectRGB(25, 20, 0);
}

TEST_F(LabelBMFontTest, LabelsOfOneFontShareItsConfiguration) {
  CCLabelBMFont* one = label("a");
  CCLabelBMFont* two = label("b");
  ASSERT_NE(CCLabelBMFontTestAccess::getConfiguration(*one), nullptr);
  EXPECT_EQ(CCLabelBMFontTestAccess::getConfiguration(*one), CCLabelBMFontTestAccess::getConfiguration(*two));
  EXPECT_EQ(opensOf(kBlocks), 1);
  ccFNTConfigRemoveCache();
  // The labels keep theirs; a new label reads the file again.
  CCLabelBMFont* three = label("c");
  EXPECT_NE(CCLabelBMFontTestAccess::getConfiguration(*three), CCLabelBMFontTestAccess::getConfiguration(*one));
  EXPECT_EQ(opensOf(kBlocks), 2);
}

TEST_F(LabelBMFontTest, ColourAndOpacityReachEveryGlyph) {
  CCLabelBMFont* tinted = label("ab");
  tinted->setColor(ccColor3B{255, 0, 0});
  tinted->setOpacity(128);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(glyph(tinted, i)->getColor(), (ccColor3B{255, 0, 0}));
    EXPECT_EQ(glyph(tinted, i)->getOpacity(), 128);
  }
  // A glyph made later takes them too.
  tinted->setString("abc");
  EXPECT_EQ(glyph(tinted, 2)->getOpacity(), 128);
  EXPECT_EQ(glyph(tinted, 2)->getColor(), (ccColor3B{255, 0, 0}));
  EXPECT_TRUE(tinted->isOpacityModifyRGB());  // the page's texture is premultiplied
}

TEST_F(LabelBMFontTest, ScaleAndAnchorLayTheLabelOutAgain) {
  CCLabelBMFont* scaled = label("aaaa bbbb", 0, 0, 100);
  EXPECT_EQ(displayed(scaled), "aaaa bbbb");
  // Twice the size: the glyphs' edges, in the label's parent, pass 100.
  scaled->setScale(2);
  EXPECT_EQ(displayed(scaled), "aaaa\nbbbb");
  scaled->setScaleX(1);
  EXPECT_EQ(displayed(scaled), "aaaa bbbb");
}

TEST_F(LabelBMFontTest, AFontThatCannotBeLoadedMakesNoLabel) {
  EXPECT_EQ(CCLabelBMFont::create("a", "fonts/missing.fnt"), nullptr);
  // A description whose page is missing.
  host().files["fonts/nopage.fnt"].bytes = fontsample::fntText(font, "nothing.png");
  EXPECT_EQ(CCLabelBMFont::create("a", "fonts/nopage.fnt"), nullptr);
  // Without a file: an empty texture and no glyphs.
  CCLabelBMFont* bare = CCLabelBMFont::create("abc", nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getChildrenCount(), 0u);
  EXPECT_STREQ(bare->getString(), "abc");
}

TEST_F(LabelBMFontTest, AContentScaleFactorOfTwoHalvesThePlacesInPoints) {
  CCDirectorTestAccess::setContentScaleFactor(*director, 2.0f);
  CCLabelBMFont* half = label("ab");
  EXPECT_FLOAT_EQ(half->getContentSize().width, 10.0f);
  EXPECT_FLOAT_EQ(half->getContentSize().height, 10.0f);
  EXPECT_FLOAT_EQ(glyph(half, 1)->getPositionX(), 7.5f);
  EXPECT_FLOAT_EQ(CCSpriteTestAccess::getTextureRect(*glyph(half, 1)).size.width, 4.0f);
  CCDirectorTestAccess::setContentScaleFactor(*director, 1.0f);
}

// ---- the description file ----

class FntTest : public LabelOnGL {
 protected:
  CCBMFontConfiguration* parse(const std::string& text) {
    host().files["fonts/t.fnt"].bytes = text;
    ccFNTConfigRemoveCache();
    return ccFNTConfigLoadFile("fonts/t.fnt");
  }
};

TEST_F(FntTest, CarriageReturnsEndTheirValues) {
  CCBMFontConfiguration* crlf = parse(fontsample::fntText(font, "blocks.png", "\r\n"));
  ASSERT_NE(crlf, nullptr);
  EXPECT_EQ(crlf->getCommonHeight(), 20);
  EXPECT_STREQ(crlf->getAtlasName(), "fonts/blocks.png");
  EXPECT_EQ(crlf->characterCount(), font.glyphs.size());
  EXPECT_EQ(crlf->kerningAmount('a', ' '), -1);
  const ccBMFontDef* b = crlf->definitionOf('b');
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->rect.origin.x, 14.0f);
  EXPECT_EQ(b->xAdvance, 10);
  // And a label drawn from it.
  host().files["fonts/crlf.fnt"].bytes = fontsample::fntText(font, "blocks.png", "\r\n");
  CCLabelBMFont* label = CCLabelBMFont::create("ab", "fonts/crlf.fnt");
  ASSERT_NE(label, nullptr);
  label->setAnchorPoint(CCPoint(0, 0));
  show(label);
  expectRGB(15, 10, colourOf('b'));
}

TEST_F(FntTest, LinesAreToldByTheirBeginningAndKeysByTheirFirstOccurrence) {
  CCBMFontConfiguration* c = parse(
      "info face=\"x\" padding=1,2,3,4\n"
      "common lineHeight=33 base=20\n"
      "page id=0 file=\"sub/p.png\" other=\"q.png\"\n"
      "chars count=99\n"
      "char id=65 x=1.5 y=2 width=3 height=4 xoffset=-5 yoffset=6 xadvance=7\n"
      "char id=66 x=9 y=9\n"                          // the missing keys read 0
      "char id=65 x=10 y=2 width=3 height=4 xadvance=8\n"  // a later definition wins
      "kerning first=65 second=66 amount=-3\n"
      "kerning first=66 second=65\n"
      "  char id=67 x=1\n"  // not at the start of its line: ignored
      "kernings count=2\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getCommonHeight(), 33);
  EXPECT_EQ(CCBMFontConfigurationTestAccess::getPadding(*c).top, 1);
  EXPECT_EQ(CCBMFontConfigurationTestAccess::getPadding(*c).right, 2);
  EXPECT_EQ(CCBMFontConfigurationTestAccess::getPadding(*c).bottom, 3);
  EXPECT_EQ(CCBMFontConfigurationTestAccess::getPadding(*c).left, 4);
  EXPECT_STREQ(c->getAtlasName(), "fonts/sub/p.png");
  EXPECT_EQ(c->characterCount(), 2u);
  const ccBMFontDef* a = c->definitionOf('A');
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->rect.origin.x, 10.0f);
  EXPECT_EQ(a->xOffset, 0);
  EXPECT_EQ(a->xAdvance, 8);
  const ccBMFontDef* b = c->definitionOf('B');
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->rect.size.width, 0.0f);
  EXPECT_EQ(b->xAdvance, 0);
  EXPECT_EQ(c->definitionOf('C'), nullptr);
  EXPECT_EQ(c->kerningAmount('A', 'B'), -3);
  EXPECT_EQ(c->kerningAmount('B', 'A'), 0);
}

TEST_F(FntTest, HostileDescriptionsParseWithoutHarm) {
  const std::string hostile[] = {
      "",
      "\n\n\n",
      "char",
      "char id=",
      "char id=99999999999999999999 x=1e39 y=nan width=-inf height=4 xoffset=70000 yoffset=-70000",
      "page id=0 file=\"unterminated",
      "page id",
      "info face padding=1,",
      "info face padding=",
      "common lineHeight=",
      "kerning first",
      std::string("char id=65 x=\0 y=2", 18),
      std::string(5000, 'x'),
      "char id=65 x=1 y=1 width=8 height=8 xadvance=10\r\r\r\n\r",
  };
  for (const std::string& text : hostile) {
    CCBMFontConfiguration* c = parse(text);
    ASSERT_NE(c, nullptr) << text.substr(0, 40);
  }
  // A label over a description without a page fails cleanly.
  host().files["fonts/bad.fnt"].bytes = "char id=65 x=1 y=1 width=8 height=8 xadvance=10\n";
  EXPECT_EQ(CCLabelBMFont::create("A", "fonts/bad.fnt"), nullptr);
  // Extreme numbers in a font with a page: the label is made and drawn.
  host().files["fonts/wild.fnt"].bytes =
      "common lineHeight=2147483647\npage id=0 file=\"blocks.png\"\n"
      "char id=97 x=-5 y=100000 width=1e30 height=-3 xoffset=32767 yoffset=-32768 xadvance=32767\n";
  CCLabelBMFont* wild = CCLabelBMFont::create("a\naa", "fonts/wild.fnt");
  ASSERT_NE(wild, nullptr);
  show(wild);
}

// ---- UTF-8 to UTF-16 ----

using Utf16Test = FrameworkTest;

TEST_F(Utf16Test, OneUnitASequence) {
  const struct {
    const char* text;
    std::vector<uint16_t> units;
  } cases[] = {
      {"", {}},
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0xF600}},           // cut to 16 bits
      {"\x80", {0xFFFF}},                        // a stray continuation byte
      {"\xFE\xFF", {0xFFFF, 0xFFFF}},
      {"\xC3" "A", {0xFFFF}},                    // the sequence takes its length
      {"\xC3", {0xFFFF}},                        // cut by the terminator
      {"a\xE2\x82", {'a', 0xFFFF}},
      {"\xF8\x88\x80\x80\x80", {0x0000}},        // five bytes: 0x200000 cut
      {"\xFC\x80\x80\x80\x80\xA1", {0x0021}},    // six bytes
  };
  for (const auto& c : cases) {
    const ccUtf16List units = ccUtf8ToUtf16(c.text);
    EXPECT_EQ(std::vector<uint16_t>(units.begin(), units.end()), c.units) << c.text;
  }
  EXPECT_TRUE(ccUtf16ListFromString(nullptr).empty());
}

TEST_F(Utf16Test, TheUnicodeSpacesAndTheirTrimming) {
  for (uint16_t unit : {9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288})
    EXPECT_TRUE(ccIsUnicodeSpace(unit)) << unit;
  for (uint16_t unit : {0, 8, 14, 31, 33, 97, 134, 8203, 8231, 12289, 0xFFFF})
    EXPECT_FALSE(ccIsUnicodeSpace(unit)) << unit;
  ccUtf16List list = ccUtf8ToUtf16("a b \t\n\xC2\xA0");
  ccUtf16TrimTrailingSpace(&list);
  EXPECT_EQ(std::vector<uint16_t>(list.begin(), list.end()), (std::vector<uint16_t>{'a', ' ', 'b'}));
  ccUtf16List spaces = ccUtf8ToUtf16("   ");
  ccUtf16TrimTrailingSpace(&spaces);
  EXPECT_TRUE(spaces.empty());
}

}  // namespace
}  // namespace scene2d

namespace scene2d {
namespace {

// ---- the director's statistics ----

TEST_F(LabelOnGL, TheStatisticsAreABitmapFontLabelAndTwoTrueTypeLabels) {
  const fontsample::BlockFont fps = fontsample::blockFont(fontsample::kFpsCharacters);
  host().files["Fonts/fps_font.fnt"].bytes = fontsample::fntText(fps, "fps_font.png");
  const std::vector<uint8_t> page = fontsample::pagePng(fps);
  host().files["Fonts/fps_font.png"].bytes.assign(page.begin(), page.end());
  addFont("fonts/DejaVuSans.ttf", "DejaVuSans.ttf");
  director->createStatsLabels();

  auto* frameRate = dynamic_cast<CCLabelBMFont*>(CCDirectorTestAccess::getFPSLabel(*director));
  auto* secondsPerFrame = dynamic_cast<CCLabelTTF*>(CCDirectorTestAccess::getSPFLabel(*director));
  auto* drawCalls = dynamic_cast<CCLabelTTF*>(CCDirectorTestAccess::getDrawCallsLabel(*director));
  ASSERT_TRUE(frameRate && secondsPerFrame && drawCalls);
  EXPECT_STREQ(frameRate->getString(), "00.0");
  EXPECT_STREQ(drawCalls->getString(), "000");
  EXPECT_NE(secondsPerFrame->getTexture(), nullptr);  // "Arial" is the bundled DejaVu Sans
  // Size 120 / 320 x 24 = 9: the frame-rate label's width.
  EXPECT_FLOAT_EQ(frameRate->getWidth(), 9.0f);
  // The column at the lower left: the frame-rate label at the bottom.
  EXPECT_FLOAT_EQ(frameRate->getPositionX(), frameRate->getContentSize().width / 2);
  EXPECT_FLOAT_EQ(frameRate->getPositionY(), frameRate->getContentSize().height / 2);

  director->setDisplayStats(true);
  director->runWithScene(CCScene::create());
  for (int64_t ms = 0; ms <= 600; ms += 20) {
    host().utcMs = ms;
    director->mainLoop();
  }
  const std::string shown = frameRate->getString();
  EXPECT_NE(shown, "00.0");
  const fontsample::Glyph* first = fps.find(uint8_t(shown[0]));
  ASSERT_NE(first, nullptr) << shown;
  expectRGB(5, 10, uint32_t(first->r) << 16 | uint32_t(first->g) << 8 | first->b);
}

// The start reads the TrueType labels' font while the GL starts; making
// the labels then opens no font file.
TEST_F(LabelOnGL, TheStatisticsFontLoadedAheadIsNotReadAgain) {
  const char* const font = "fonts/DejaVuSans.ttf";
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "loaded ahead" : "not loaded ahead");
    releaseTextState();
    host().openRequests.clear();
    if (ahead) CCDirector::loadStatsFontAhead(CCSize(kWidth, kHeight));
    EXPECT_EQ(opensOf(font), ahead ? 1 : 0);
    director->createStatsLabels();
    EXPECT_EQ(opensOf(font), 1);
    auto* secondsPerFrame = dynamic_cast<CCLabelTTF*>(CCDirectorTestAccess::getSPFLabel(*director));
    ASSERT_NE(secondsPerFrame, nullptr);
    EXPECT_NE(secondsPerFrame->getTexture(), nullptr);
  }
}

}  // namespace
}  // namespace scene2d
