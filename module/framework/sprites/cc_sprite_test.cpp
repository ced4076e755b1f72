// Sprites on their own: texture coordinates, frames, colour and opacity,
// and what they draw on Mesa.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_sprite_access.h"
#include "module/framework/test/cc_sprite_frame_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_fixture.h"
#include "module/framework/textures/cc_texture_atlas.h"

namespace scene2d {
namespace {

// One texture coordinate pair, so the four corners of a quad can be compared against a table as
// plain numbers.
struct UV {
  float u, v;
};

// Lists the corners in the order bl, br, tl, tr, which is the order each case's table uses.
std::vector<UV> coordsOf(const TexturedQuad& quad) {
  return {{quad.bl.texCoords.u, quad.bl.texCoords.v},
          {quad.br.texCoords.u, quad.br.texCoords.v},
          {quad.tl.texCoords.u, quad.tl.texCoords.v},
          {quad.tr.texCoords.u, quad.tr.texCoords.v}};
}

class SpriteOwnTest : public SpriteTest {};

// Worked case: the sheet is 64 by 32 and the rectangle is (8, 4, 16, 8) in pixels, so u runs from
// 8/64 = 0.125 to 24/64 = 0.375 and v runs from 4/32 = 0.125 to 12/32 = 0.375. The bottom corners
// take the larger v. A rotated rectangle is 8 wide and 16 high in the texture, so u runs from
// 0.125 to 0.25 and v runs from 0.125 to 20/32 = 0.625.
TEST_F(SpriteOwnTest, TextureCoordinatesFollowRotationAndFlips) {
  CCTexture2D* sheet = texture(64, 32, std::vector<uint32_t>(64 * 32, 0));
  const struct {
    const char* what;
    bool rotated, flipX, flipY;
    float scale;
    std::vector<UV> blBrTlTr;
  } cases[] = {
      {"plain", false, false, false, 1, {{0.125f, 0.375f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.375f, 0.125f}}},
      {"flip x", false, true, false, 1, {{0.375f, 0.375f}, {0.125f, 0.375f}, {0.375f, 0.125f}, {0.125f, 0.125f}}},
      {"flip y", false, false, true, 1, {{0.125f, 0.125f}, {0.375f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.375f}}},
      {"flip both", false, true, true, 1, {{0.375f, 0.125f}, {0.125f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.375f}}},
      // Stored a quarter turned: 8 wide and 16 high in the texture.
      {"rotated", true, false, false, 1, {{0.125f, 0.125f}, {0.125f, 0.625f}, {0.25f, 0.125f}, {0.25f, 0.625f}}},
      {"rotated, flip x", true, true, false, 1, {{0.125f, 0.625f}, {0.125f, 0.125f}, {0.25f, 0.625f}, {0.25f, 0.125f}}},
      {"rotated, flip y", true, false, true, 1, {{0.25f, 0.125f}, {0.25f, 0.625f}, {0.125f, 0.125f}, {0.125f, 0.625f}}},
      {"rotated, flip both",
       true,
       true,
       true,
       1,
       {{0.25f, 0.625f}, {0.25f, 0.125f}, {0.125f, 0.625f}, {0.125f, 0.125f}}},
      // The rectangle is in points: twice as many pixels.
      {"scale factor 2",
       false,
       false,
       false,
       2,
       {{0.125f, 0.375f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.375f, 0.125f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The factor is set before the rectangle is given, so the division below always yields the
    // same pixel rectangle. At factor 2 the points (4, 2, 8, 4) are the pixels (8, 4, 16, 8), and
    // the coordinates match the plain case.
    CCDirectorTestAccess::setContentScaleFactor(*director, c.scale);
    auto* sprite = hold(new CCSprite);
    sprite->initWithTexture(sheet);
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    sprite->setTextureRectRotated(CCRect(8 / c.scale, 4 / c.scale, 16 / c.scale, 8 / c.scale), c.rotated,
                                  CCSize(16, 8));
    // The corner's index goes into each failure message, so a mismatch can be matched to bl, br,
    // tl or tr.
    const std::vector<UV> got = coordsOf(sprite->getQuad());
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(got[i].u, c.blBrTlTr[i].u) << "corner " << i;
      EXPECT_FLOAT_EQ(got[i].v, c.blBrTlTr[i].v) << "corner " << i;
    }
  }
}

// The trimmed 4 by 2 rectangle sits in an 8 by 6 original. Its corner is ((8-4)/2 + 1, (6-2)/2 -
// 1) = (3, 1), and the quad spans x from 3 to 7 and y from 1 to 3. Flipping in x negates the x
// offset, giving 2 - 1 = 1. Flipping in y then gives 2 + 1 = 3.
TEST_F(SpriteOwnTest, ATrimmedFrameSitsAtItsOffsetAndFlippingMirrorsTheOffset) {
  CCTexture2D* sheet = texture(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF));
  auto* frame =
      keep(CCSpriteFrame::makeWithTexturePixels(sheet, CCRect(0, 0, 4, 2), false, CCPoint(1, -1), CCSize(8, 6)));
  CCSprite* sprite = keep(CCSprite::createWithFrame(frame));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), CCSize(8, 6));
  // The rectangle's corner: the offset plus half the trimmed margin.
  EXPECT_EQ(CCSpriteTestAccess::getOffsetPosition(*sprite), CCPoint(3, 1));
  EXPECT_EQ(sprite->getQuad().bl.position.x, 3);
  EXPECT_EQ(sprite->getQuad().tr.position.x, 7);
  EXPECT_EQ(sprite->getQuad().tr.position.y, 3);
  sprite->setFlipX(true);
  EXPECT_EQ(CCSpriteTestAccess::getOffsetPosition(*sprite), CCPoint(1, 1));
  sprite->setFlipY(true);
  EXPECT_EQ(CCSpriteTestAccess::getOffsetPosition(*sprite), CCPoint(1, 3));
  // The frame still counts as displayed after both flips.
  EXPECT_TRUE(sprite->isFrameDisplayed(frame));

  // What the sprite shows, as a frame in pixels.
  CCDirectorTestAccess::setContentScaleFactor(*director, 2);
  // Every expected value is the frame's point value times the factor 2 set just above. The offset
  // is the unflipped (1, -1), so the flips don't reach the frame.
  const CCSpriteFrame* shown = sprite->displayFrame();
  EXPECT_EQ(CCSpriteFrameTestAccess::getRectInPixels(*shown), CCRect(0, 0, 8, 4));
  EXPECT_EQ(CCSpriteFrameTestAccess::getOffsetInPixels(*shown), CCPoint(2, -2));
  EXPECT_EQ(CCSpriteFrameTestAccess::getOriginalSizeInPixels(*shown), CCSize(16, 12));
  EXPECT_EQ(shown->getTexture(), sheet);
}

// Worked values for the premultiplied sprite: colour (200, 100, 50) at opacity 128 becomes
// 200x128/255 = 100, 100x128/255 = 50 and 50x128/255 = 25. The straight sprite keeps its colour
// and carries the opacity only in alpha.
TEST_F(SpriteOwnTest, OpacityScalesTheColourOfPremultipliedTexturesOnly) {
  test_images::PngSpec spec{1, 1, 6};
  spec.pixels = {255, 255, 255, 255};
  addFile("p.png", test_images::png(spec));
  CCSprite* premultiplied = keep(CCSprite::create("p.png"));
  CCSprite* straight = keep(CCSprite::createWithTexture(texture(1, 1, {0xFFFFFFFF})));
  ASSERT_NE(premultiplied, nullptr);
  const struct {
    const char* what;
    CCSprite* sprite;
    ccBlendFunc blend;
    bool modifies;
    TexturedVertex::Color colour;
  } cases[] = {
      {"premultiplied", premultiplied, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true, {100, 50, 25, 128}},
      {"straight", straight, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, false, {200, 100, 50, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.sprite->getBlendFunc().src, c.blend.src);
    EXPECT_EQ(c.sprite->getBlendFunc().dst, c.blend.dst);
    EXPECT_EQ(c.sprite->isOpacityModifyRGB(), c.modifies);
    c.sprite->setOpacity(128);
    c.sprite->setColor({200, 100, 50});
    // Two opposite corners are checked, on the expectation that colour and opacity reach every
    // vertex alike.
    for (const TexturedVertex* corner : {&c.sprite->getQuad().tl, &c.sprite->getQuad().br}) {
      EXPECT_EQ(corner->color.r, c.colour.r);
      EXPECT_EQ(corner->color.g, c.colour.g);
      EXPECT_EQ(corner->color.b, c.colour.b);
      EXPECT_EQ(corner->color.a, c.colour.a);
    }
    // The colour reads back as it was set, not as it was scaled into the vertices.
    EXPECT_EQ(c.sprite->getColor(), (scene2d::ccColor3B{200, 100, 50}));
  }
  // The flag alone recomputes nothing.
  straight->setOpacityModifyRGB(true);
  EXPECT_EQ(straight->getQuad().tl.color.r, 200);
}

// Every case draws over opaque blue, written 0x0000FFFF in the RRGGBBAA order the expected pixels
// use. At half opacity the premultiplied texel (64, 0, 0, 64) leaves 255 x 191/255 = 191 = 0xBF of
// the blue. The straight alpha is 128 x 128/255 + 127 = 191 = 0xBF.
TEST_F(SpriteOwnTest, BlendingOverABackgroundIsTheOneWorkedByHand) {
  test_images::PngSpec spec{1, 1, 6};
  spec.pixels = {255, 0, 0, 128};  // decoded premultiplied: (128, 0, 0, 128)
  addFile("half.png", test_images::png(spec));
  CCSprite* premultiplied = keep(CCSprite::create("half.png"));
  CCSprite* straight = keep(CCSprite::createWithTexture(texture(1, 1, {0xFF000080})));
  const struct {
    const char* what;
    CCSprite* sprite;
    uint8_t opacity;
    uint32_t pixel;
  } cases[] = {
      // 128 + blue 255 x (1 - 128/255); alpha 128 + 255 x 127/255.
      {"premultiplied", premultiplied, 255, 0x80007FFF},
      // Colour and texel both scaled by the opacity 128: (64, 0, 0, 64) over blue.
      {"premultiplied at half opacity", premultiplied, 128, 0x4000BFFF},
      // Red x 128/255 + blue x 127/255; alpha 128 x 128/255 + 255 x 127/255.
      {"straight", straight, 255, 0x80007FBF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is cleared for each case, so one case's draw cannot show through in the next.
    clear(0, 0, 1, 1);
    c.sprite->setOpacity(c.opacity);
    // The half-pixel position puts the one-pixel sprite on pixel (10, 10) alone. The neighbour at
    // (12, 10) must stay the untouched blue.
    c.sprite->setPosition(CCPoint(10.5f, 10.5f));
    c.sprite->renderTree();
    expectPixel(10, 10, c.pixel, 1);
    expectPixel(12, 10, 0x0000FFFF, 0);
  }
}

TEST_F(SpriteOwnTest, ASpriteIsOneDrawCallOfAStrip) {
  CCSprite* sprite = keep(CCSprite::createWithTexture(texture(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF})));
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->setPosition(CCPoint(4, 4));
  // The counter is read just before rendering, so only this sprite's draws are counted.
  const uint32_t before = ccDrawCallCounter;
  sprite->renderTree();
  EXPECT_EQ(ccDrawCallCounter, before + 1);
  EXPECT_EQ(lastCall("glDrawArrays"), (std::vector<double>{qkgl::GL_TRIANGLE_STRIP, 0, 4}));
  // Row 0 of the texture is the picture's top.
  expectPixel(4, 5, 0xFF0000FF, 0);
  expectPixel(5, 5, 0x00FF00FF, 0);
  expectPixel(4, 4, 0x0000FFFF, 0);
  expectPixel(5, 4, 0xFFFFFFFF, 0);
}

TEST_F(SpriteOwnTest, CreationFailsWithoutItsPicture) {
  EXPECT_EQ(CCSprite::create("missing.png"), nullptr);
  EXPECT_EQ(CCSprite::createWithFrame(nullptr), nullptr);
  EXPECT_EQ(CCSprite::createWithFrameName("unknown.png"), nullptr);
  // An empty sprite initialises without a texture and has a zero size, and rendering it must still
  // not fail.
  auto* empty = hold(new CCSprite);
  EXPECT_TRUE(empty->init());
  EXPECT_EQ(empty->getTexture(), nullptr);
  EXPECT_EQ(empty->getContentSize(), CCSizeZero);
  empty->renderTree();  // draws with texture 0
  // A texture that only a sprite holds stays in the cache.
  test_images::PngSpec spec{1, 1, 2};
  spec.pixels = {1, 2, 3};
  addFile("kept.png", test_images::png(spec));
  addFile("dropped.png", test_images::png(spec));
  CCSprite* sprite = keep(CCSprite::create("kept.png"));
  // The dropped.png texture is held only by the cache, so removing unused textures drops it. The
  // kept.png texture stays because the sprite holds it.
  ASSERT_NE(CCTextureCache::shared()->addImage("dropped.png"), nullptr);
  CCTextureCache::shared()->removeUnusedTextures();
  EXPECT_EQ(CCTextureCache::shared()->count(), 1u);
  // Asking for kept.png again returns the texture already cached rather than loading a second one.
  EXPECT_EQ(CCTextureCache::shared()->addImage("kept.png"), sprite->getTexture());
}

}  // namespace
}  // namespace scene2d
