/*
 * Tests labels and string textures against the fixture's recorded GL calls. Texture uploads are
 * counted as glTexImage2D calls, and rendered textures are drawn and read back to find where the
 * text lies. Each test starts with a monospace font registered under kMono and ends with the text
 * state released. The cases cover the alignment table, a missing font, when the setters render
 * again, the content scale factor, failed renders and the defaults of init.
 */
#include "module/framework/text/cc_label_ttf.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_label_ttf_access.h"
#include "module/framework/test/sprite_fixture.h"
#include "module/framework/test/text_fixture.h"

namespace scene2d {
namespace {

class LabelTTFTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Every label here uses this font; clearing host().files removes it again.
    addFont(kMono, "DejaVuSansMono.ttf");
  }
  void TearDown() override {
    releaseTextState();
    SpriteTest::TearDown();
  }

  // Each render uploads one texture, so the count tells how many renders happened.
  int uploads() const { return int(gl().callsOf("glTexImage2D").size()); }

  // The first column of the texture, drawn at its size, with a lit pixel;
  // -1 when none is lit.
  int32_t firstLitColumn(const CCTexture2D* texture) {
    // The target is cleared first so pixels of an earlier texture are not taken for lit ones. The
    // scan stays within both the texture and kSize.
    clear();
    drawTexture(texture);
    for (int32_t x = 0; x < int32_t(texture->widthInPixels()) && x < kSize; ++x)
      for (int32_t y = 0; y < int32_t(texture->heightInPixels()) && y < kSize; ++y)
        if (gl().pixel(x, y) & 0xFF) return x;
    return -1;
  }
};

TEST_F(LabelTTFTest, StringTexturesAreAlignedByTheAlignmentTable) {
  // "i" 20 wide: a bitmap of 60 pixels. Only top centre and top right move
  // the text; every other pair draws left-aligned from the top.
  enum Where { kLeft, kCentre, kRight };
  // The last two pairs lie outside the enums' values and still draw left-aligned from the top.
  const struct {
    int32_t horizontal, vertical;
    Where where;
  } cases[] = {{0, 0, kLeft},  {1, 0, kCentre}, {2, 0, kRight}, {0, 1, kLeft}, {1, 1, kLeft}, {2, 1, kLeft},
               {0, 2, kLeft},  {1, 2, kLeft},   {2, 2, kLeft},  {5, 0, kLeft}, {1, -1, kLeft}};
  for (const auto& c : cases) {
    auto* texture = new CCTexture2D;
    ASSERT_TRUE(texture->initWithString("i", kMono, 20, CCSize(20, 0), c.horizontal, c.vertical));
    // The dimension width of 20 plus 40 extra pixels.
    EXPECT_EQ(texture->widthInPixels(), 60u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    const int32_t column = firstLitColumn(texture);
    // The 60 columns are split at 8 and 36: text starting before column 8 counts as left, before
    // 36 as centred, and later as right.
    const Where where = column < 8 ? kLeft : column < 36 ? kCentre : kRight;
    EXPECT_EQ(where, c.where) << c.horizontal << "," << c.vertical << ": first lit column " << column;
    texture->release();
  }
}

TEST_F(LabelTTFTest, AStringTextureWithoutItsFontReleasesItself) {
  auto* texture = new CCTexture2D;
  // With no font files the render fails.
  host().files.clear();
  EXPECT_FALSE(texture->initWithString("i", "Missing.ttf", 20, CCSize(), 0, 0));
  // The fixture finds nothing left over: the texture is gone.
}

TEST_F(LabelTTFTest, TheSameTextTwiceRendersOnce) {
  CCLabelTTF* label = CCLabelTTF::create("one", kMono, 20);
  ASSERT_NE(label, nullptr);
  const int before = uploads();
  label->setString("one");
  EXPECT_EQ(uploads(), before);
  label->setString("two");
  EXPECT_EQ(uploads(), before + 1);
  EXPECT_STREQ(label->getString(), "two");
}

TEST_F(LabelTTFTest, SizeAndDimensionChangesRenderOnlyWithText) {
  // An empty text renders nothing, so the label has no texture yet.
  CCLabelTTF* label = CCLabelTTF::create("", kMono, 20);
  ASSERT_NE(label, nullptr);
  const int before = uploads();
  EXPECT_EQ(label->getTexture(), nullptr);
  label->setFontSize(30);
  label->setDimensions(CCSize(50, 20));
  EXPECT_EQ(uploads(), before);
  // The first text renders once; the unchanged size that follows does not.
  label->setString("x");
  label->setFontSize(30);  // unchanged
  EXPECT_EQ(uploads(), before + 1);
  label->setFontSize(24);
  // Both changes now render, one upload each.
  label->setDimensions(CCSize(60, 20));
  EXPECT_EQ(uploads(), before + 3);
}

TEST_F(LabelTTFTest, CreateCentresAndInitWithFontAlignsLeft) {
  CCLabelTTF* centred = CCLabelTTF::create("i", kMono, 20);
  ASSERT_NE(centred, nullptr);
  // As wide as the text: the 40 extra pixels share out on both sides.
  const int32_t centreColumn = firstLitColumn(centred->getTexture());
  // With a width of 0 the texture is 40 pixels wider than the text, so centring puts the text
  // about 20 columns in, between 15 and 30.
  EXPECT_GT(centreColumn, 15);
  EXPECT_LT(centreColumn, 30);

  auto* left = new CCLabelTTF;
  ASSERT_TRUE(left->initWithFont("i", kMono, 20));
  EXPECT_LT(firstLitColumn(left->getTexture()), 8);
  EXPECT_EQ(CCLabelTTFTestAccess::getHorizontalAlignment(*left), kCCTextAlignmentLeft);
  left->release();
}

TEST_F(LabelTTFTest, AContentScaleFactorOfTwoDoublesFontSizeAndDimensions) {
  CCLabelTTF* single = CCLabelTTF::createWithDimensions("ab", kMono, 20, CCSize(60, 30), kCCTextAlignmentLeft);
  // Set between the two creates, so single renders at scale 1 and twice at scale 2.
  CCDirectorTestAccess::setContentScaleFactor(*director, 2.0f);
  CCLabelTTF* twice = CCLabelTTF::createWithDimensions("ab", kMono, 10, CCSize(30, 15), kCCTextAlignmentLeft);
  ASSERT_TRUE(single && twice);
  const CCTexture2D* a = single->getTexture();
  const CCTexture2D* b = twice->getTexture();
  EXPECT_EQ(b->widthInPixels(), a->widthInPixels());
  EXPECT_EQ(b->heightInPixels(), a->heightInPixels());
  EXPECT_EQ(a->widthInPixels(), 100u);  // 60 + 40
  // In points the label is half its pixels.
  EXPECT_FLOAT_EQ(twice->getContentSize().width, float(b->widthInPixels()) / 2.0f);
  EXPECT_FLOAT_EQ(twice->getContentSize().height, float(b->heightInPixels()) / 2.0f);
  // Set back to 1 so later tests render at the usual scale.
  CCDirectorTestAccess::setContentScaleFactor(*director, 1.0f);
}

TEST_F(LabelTTFTest, ALabelWhoseTextCannotBeRenderedKeepsItsTexture) {
  CCLabelTTF* label = CCLabelTTF::create("kept", kMono, 20);
  ASSERT_NE(label, nullptr);
  const CCTexture2D* texture = label->getTexture();
  // The font goes: the next render finds none.
  releaseTextState();
  host().files.clear();
  // string_ is set before the render, so the text changes although the texture stays the old one.
  label->setString("lost");
  EXPECT_EQ(label->getTexture(), texture);
  EXPECT_STREQ(label->getString(), "lost");
}

TEST_F(LabelTTFTest, ANewLabelIsEmptyHelveticaTwelve) {
  auto* label = new CCLabelTTF;
  // init renders nothing, because its text is empty.
  ASSERT_TRUE(label->init());
  EXPECT_STREQ(label->getString(), "");
  EXPECT_STREQ(label->getFontName(), "Helvetica");
  EXPECT_FLOAT_EQ(label->getFontSize(), 12.0f);
  EXPECT_EQ(label->getTexture(), nullptr);
  label->release();
}

}  // namespace
}  // namespace scene2d
