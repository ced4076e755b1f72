// Sprite batches: membership, atlas growth and order, dirty quads, and the
// pixels they draw next to sprites drawn on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/test/cc_sprite_batch_node_access.h"
#include "module/framework/test/sprite_fixture.h"
#include "module/framework/textures/cc_texture_atlas.h"

namespace scene2d {
namespace {

// Each test starts from a fresh 4 x 4 sheet texture that both batch() and sprite() use, so sprites
// and batches made by these helpers share one texture.
class SpriteBatchTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    sheet = texture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
  }

  // Capacity 0 is passed straight to initWithTexture, and the tests show it then gives an atlas of
  // 29 quads. A failed init is recorded by EXPECT_TRUE, but the node is still returned.
  CCSpriteBatchNode* batch(uint32_t capacity = 0) {
    auto* made = hold(new CCSpriteBatchNode);
    EXPECT_TRUE(made->initWithTexture(sheet, capacity));
    return made;
  }
  // A 2 x 2 sprite of the sheet, tagged.
  CCSprite* sprite(int32_t tag = -1) {
    // Tag -1 is the default, so tests that compare tag lists pass distinct tags to tell their
    // sprites apart.
    CCSprite* made = CCSprite::createWithTexture(sheet);
    made->setTextureRect(CCRect(0, 0, 2, 2));
    made->setTag(tag);
    return made;
  }
  // The tags of the batch's sprites in atlas order.
  static std::vector<int32_t> atlasOrder(const CCSpriteBatchNode* b) {
    std::vector<int32_t> tags;
    // Atlas indices follow the descendants array, so reading its order as tags gives the atlas
    // order that the tests compare with draw order.
    for (CCObject* object : *CCSpriteBatchNodeTestAccess::getDescendants(*b)) tags.push_back(static_cast<CCSprite*>(object)->getTag());
    return tags;
  }
  // The tags in the order the node tree draws: children below 0, the node,
  // the others.
  static void drawOrder(CCNode* node, std::vector<int32_t>& tags, bool self = true) {
    // Sorting first puts the children of negative z at the front. One index then walks that front
    // part and carries on through the rest, so each child is visited once. Example: a sprite
    // tagged 10 with children 11 (z -1) and 12 (z 1) gives 11, 10, 12.
    node->sortChildren();
    CCArray* children = node->getChildren();
    uint32_t i = 0;
    for (; children && i < children->count(); ++i) {
      auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
      // A child of z 0 is drawn after its parent, like the children of positive z.
      if (child->getZOrder() >= 0) break;
      drawOrder(child, tags);
    }
    // The batch itself is called with self false, since it is not among its own descendants and
    // its tag would never appear in the atlas order.
    if (self) tags.push_back(node->getTag());
    for (; children && i < children->count(); ++i) drawOrder(static_cast<CCNode*>(children->objectAtIndex(i)), tags);
  }
  // Every sprite's quad is the atlas quad at its index.
  static void expectQuadsInPlace(const CCSpriteBatchNode* b) {
    // Both checks are needed: an index can be right while the atlas still holds a stale copy of
    // the sprite's quad, and only the byte comparison catches that.
    const TexturedQuad* quads = b->getTextureAtlas()->quads();
    uint32_t i = 0;
    for (CCObject* object : *CCSpriteBatchNodeTestAccess::getDescendants(*b)) {
      const auto* s = static_cast<CCSprite*>(object);
      EXPECT_EQ(s->getAtlasIndex(), i) << "tag " << s->getTag();
      EXPECT_EQ(std::memcmp(&quads[i], &s->getQuad(), sizeof(TexturedQuad)), 0) << "tag " << s->getTag();
      ++i;
    }
  }

  // Set in SetUp before any test body runs.
  CCTexture2D* sheet = nullptr;
};

TEST_F(SpriteBatchTest, ThirtySpritesInADefaultBatchGrowItsAtlasAndDrawInOneCall) {
  CCSpriteBatchNode* b = batch();
  EXPECT_EQ(b->getTextureAtlas()->quadCapacity(), 29u);
  for (int i = 0; i < 30; ++i) {
    CCSprite* s = sprite(i);
    // The sprites are 2 wide and placed 2 apart, so the 30 quads sit side by side.
    s->setPosition(CCPoint(float(2 * i), 0));
    b->addChild(s);
  }
  // (29 x 4 + 4) / 3: the growth holds over a third plus one (39).
  EXPECT_EQ(b->getTextureAtlas()->quadCapacity(), 40u);
  EXPECT_EQ(b->getTextureAtlas()->totalQuadCount(), 30u);
  // The counters are read before rendering so that only this frame's draws are counted.
  const uint32_t before = ccDrawCallCounter;
  const size_t calls = gl().calls.size();
  b->renderTree();
  EXPECT_EQ(ccDrawCallCounter, before + 1);
  EXPECT_EQ(countSince(calls, "glDrawElements"), 1);
  // Argument 1 of glDrawElements is the index count: six per quad, so 180 for 30 quads, which
  // shows every sprite went out in the single call.
  EXPECT_EQ(lastCall("glDrawElements")[1], 30 * 6);
  for (int i = 30; i < 41; ++i) b->addChild(sprite(i));
  // The 41st sprite goes past 40, and the same rule gives (40 x 4 + 4) / 3 = 54.
  EXPECT_EQ(b->getTextureAtlas()->quadCapacity(), 54u);
  b->renderTree();
  expectQuadsInPlace(b);
}

TEST_F(SpriteBatchTest, SpritesJoinAndLeaveWithTheirChildren) {
  CCSpriteBatchNode* b = batch(4);
  CCSprite* parent = sprite(1);
  CCSprite* child = sprite(2);
  parent->addChild(child);
  // The child was added before its parent joined. Joining brings it in as well, and at z 0 it
  // follows its parent in the atlas.
  b->addChild(parent);
  EXPECT_EQ(atlasOrder(b), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(child->getBatchNode(), b);
  EXPECT_EQ(child->getTextureAtlas(), b->getTextureAtlas());
  CCSprite* grandchild = sprite(3);
  child->addChild(grandchild);  // joins through its parent
  EXPECT_EQ(atlasOrder(b), (std::vector<int32_t>{1, 2, 3}));
  b->addChild(sprite(4));
  b->renderTree();
  expectQuadsInPlace(b);

  parent->removeChild(child);
  // The grandchild left together with the child: of the four quads two remain, and sprite 4 moved
  // from index 3 to index 1.
  EXPECT_EQ(atlasOrder(b), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(b->getTextureAtlas()->totalQuadCount(), 2u);
  // A sprite taken out of the batch has no batch node any more, and its atlas index is reset.
  EXPECT_EQ(grandchild->getBatchNode(), nullptr);
  EXPECT_EQ(grandchild->getAtlasIndex(), kCCSpriteIndexNotInitialized);
  expectQuadsInPlace(b);

  b->removeAllChildren();
  EXPECT_TRUE(atlasOrder(b).empty());
  EXPECT_EQ(b->getTextureAtlas()->totalQuadCount(), 0u);
  EXPECT_EQ(parent->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchTest, OnlySpritesJoinABatch) {
  CCSpriteBatchNode* b = batch(4);
  CCSprite* inside = sprite(1);
  b->addChild(inside);
  b->addChild(CCNode::create());
  // A plain node is refused both by the batch and by a sprite already inside it. Each refusal
  // writes one line to the host's output, and those lines are counted below.
  inside->addChild(CCNode::create());
  EXPECT_EQ(b->getChildrenCount(), 1u);
  EXPECT_EQ(inside->getChildrenCount(), 0u);
  int refusals = 0;
  for (const std::string& line : host().output)
    refusals += line.find("only sprites join a sprite batch") != std::string::npos;
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(b->getTextureAtlas()->totalQuadCount(), 1u);
}

TEST_F(SpriteBatchTest, AParentBetweenItsChildrenAndAtlasOrderEqualToDrawOrder) {
  CCSpriteBatchNode* b = batch();
  CCSprite* parent = sprite(10);
  b->addChild(parent);
  parent->addChildZ(sprite(11), -1);
  parent->addChildZ(sprite(12), 1);
  b->renderTree();
  // The child of z -1 is placed before its parent and the child of z 1 after it.
  EXPECT_EQ(atlasOrder(b), (std::vector<int32_t>{11, 10, 12}));
  expectQuadsInPlace(b);

  // A deeper tree reordered at every level.
  CCSprite* other = sprite(20);
  // At z -5 this subtree comes before the first one, and the expected order becomes 23, 22, 24,
  // 20, 21, 11, 10, 12.
  b->addChildZ(other, -5);
  other->addChildZ(sprite(21), 3);
  CCSprite* nested = sprite(22);
  other->addChildZ(nested, -2);
  nested->addChildZ(sprite(23), -1);
  nested->addChildZ(sprite(24), 0);
  b->renderTree();
  std::vector<int32_t> drawn;
  drawOrder(b, drawn, false);
  EXPECT_EQ(atlasOrder(b), drawn);
  expectQuadsInPlace(b);

  // These are moves at every depth, each followed by a frame. Sprite 12 goes before 11 under its
  // parent, subtree 20 goes after parent 10's subtree, 23 goes after 24, and 21 goes before 22's
  // subtree.
  const struct {
    CCNode* parent;
    int32_t tag;
    int32_t z;
  } moves[] = {{parent, 12, -3}, {b, 20, 7}, {nested, 23, 4}, {other, 21, -9}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.tag);
    move.parent->reorderChild(move.parent->getChildByTag(move.tag), move.z);
    b->renderTree();
    drawn.clear();
    drawOrder(b, drawn, false);
    EXPECT_EQ(atlasOrder(b), drawn);
    expectQuadsInPlace(b);
  }
}

TEST_F(SpriteBatchTest, AMovedParentRewritesItsChildrensQuadsInTheNextFrame) {
  CCSpriteBatchNode* b = batch();
  CCSprite* parent = sprite(1);
  CCSprite* child = sprite(2);
  parent->addChild(child);
  b->addChild(parent);
  b->renderTree();
  // This is the baseline: the child's bottom-left x after the first frame.
  const float childX = b->getTextureAtlas()->quads()[child->getAtlasIndex()].bl.position.x;

  // Moving the parent marks both it and its child dirty. The child's atlas quad is only rewritten
  // during the next frame.
  parent->setPosition(CCPoint(10, 0));
  EXPECT_TRUE(parent->isDirty());
  EXPECT_TRUE(child->isDirty());
  EXPECT_EQ(b->getTextureAtlas()->quads()[child->getAtlasIndex()].bl.position.x, childX) << "not before the frame";
  b->renderTree();
  EXPECT_EQ(b->getTextureAtlas()->quads()[child->getAtlasIndex()].bl.position.x, childX + 10);
  EXPECT_FALSE(child->isDirty());
  expectQuadsInPlace(b);

  // A colour change reaches the atlas at once.
  child->setColor({1, 2, 3});
  // The green value 2 of {1, 2, 3} is already in the atlas quad, without another frame.
  EXPECT_EQ(b->getTextureAtlas()->quads()[child->getAtlasIndex()].tl.color.g, 2);
}

TEST_F(SpriteBatchTest, HiddenSpritesAndTheChildrenOfHiddenOnesWriteDegenerateQuads) {
  CCSpriteBatchNode* b = batch();
  CCSprite* parent = sprite(1);
  CCSprite* child = sprite(2);
  parent->addChild(child);
  b->addChild(parent);
  b->addChild(sprite(3));
  parent->setPosition(CCPoint(5, 5));
  b->renderTree();
  // A copy taken while everything is shown; it is compared byte for byte once the parent is shown
  // again.
  const TexturedQuad shown = child->getQuad();
  // Only the parent is hidden. Its child is still visible itself, yet its quad must collapse as
  // well.
  parent->setVisible(false);
  b->renderTree();
  // Every corner of both quads sits at (0, 0), so nothing they cover is drawn.
  for (const CCSprite* s : {parent, child}) {
    const TexturedQuad& quad = b->getTextureAtlas()->quads()[s->getAtlasIndex()];
    for (const TexturedVertex* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
      EXPECT_EQ(corner->position.x, 0) << "tag " << s->getTag();
      EXPECT_EQ(corner->position.y, 0) << "tag " << s->getTag();
    }
  }
  parent->setVisible(true);
  b->renderTree();
  // The parent's corner (5, 5) less its anchor (1, 1), less the child's anchor.
  EXPECT_EQ(shown.bl.position.x, 3);
  // Showing the parent again brings the child's quad back exactly as it was.
  EXPECT_EQ(std::memcmp(&b->getTextureAtlas()->quads()[child->getAtlasIndex()], &shown, sizeof shown), 0);
}

// A picture of 4 x 2 texels, rows from the top, and the same picture in a
// sheet twice: as it is at (0, 0) and stored a quarter turned at (8, 0).
constexpr uint32_t kPicture[2][4] = {{0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF},
                                     {0xFF00FFFF, 0x00FFFFFF, 0x808080FF, 0xFFFFFFFF}};

TEST_F(SpriteBatchTest, TrimmedRotatedAndFlippedFramesDrawTheSameStandaloneAndBatched) {
  std::vector<uint32_t> texels(16 * 16, 0);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 4; ++column) {
      // Example: kPicture[1][2] lands at texel 1 x 16 + 2 = 18, and in the turned copy at texel 2
      // x 16 + 8 = 40. The turned copy fills columns 8-9 of rows 0-3.
      texels[size_t(row) * 16 + size_t(column)] = kPicture[row][column];
      // Turned: the picture's width runs down the texture, its bottom row
      // along the left column.
      texels[size_t(column) * 16 + size_t(8 + 1 - row)] = kPicture[row][column];
    }
  CCTexture2D* art = texture(16, 16, texels);
  // Both frames use a 4 x 2 rectangle, the picture's unrotated size, and the rotated one starts at
  // x 8. Each is trimmed from an 8 x 6 original and offset by (1, -1).
  const auto frame = [&](bool rotated) {
    return keep(CCSpriteFrame::makeWithTexturePixels(art, CCRect(rotated ? 8 : 0, 0, 4, 2), rotated, CCPoint(1, -1),
                                                     CCSize(8, 6)));
  };
  const struct {
    bool rotated, flipX, flipY;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
               {true, true, false},   {false, false, true}, {true, true, true}};

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rotated ? "rotated" : "plain") + (c.flipX ? " flip x" : "") +
                 (c.flipY ? " flip y" : ""));
    const auto place = [&](CCSprite* s) {
      s->setFlipX(c.flipX);
      s->setFlipY(c.flipY);
      s->setPosition(CCPoint(20, 20));  // content 8 x 6 from (16, 17)
    };
    CCSprite* alone = keep(CCSprite::createWithFrame(frame(c.rotated)));
    place(alone);
    // The screen is cleared before each draw so that pixels from an earlier case cannot pass for
    // this one's.
    clear();
    alone->renderTree();
    // The picture's corner: the content's corner plus the offset position.
    const int x0 = 16 + (c.flipX ? 1 : 3), y0 = 17 + (c.flipY ? 3 : 1);
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 4; ++column) {
        const int shownColumn = c.flipX ? 3 - column : column;
        const int shownRow = c.flipY ? 1 - row : row;
        // Row 0 is the picture's top, so it is checked at the higher y, y0 + 1.
        expectPixel(x0 + shownColumn, y0 + 1 - shownRow, kPicture[row][column], 0);
      }
    // The whole standalone frame is kept, so the batched draw must match every pixel on screen,
    // not only the picture's.
    const std::vector<uint8_t> standalone = gl().readPixels(0, 0, kSize, kSize);

    auto* b = hold(new CCSpriteBatchNode);
    b->initWithTexture(art, 2);
    CCSprite* batched = CCSprite::createWithFrame(frame(c.rotated));
    b->addChild(batched);
    // Flips and position are set after the sprite has joined the batch, so the batched quad must
    // follow these later changes.
    place(batched);
    clear();
    b->renderTree();
    EXPECT_TRUE(gl().readPixels(0, 0, kSize, kSize) == standalone);
  }
}

TEST_F(SpriteBatchTest, AContextLossChangesNoPixel) {
  CCTexture2D* art = texture(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFF80});
  auto* b = hold(new CCSpriteBatchNode);
  b->initWithTexture(art, 4);
  // Three batched sprites with different positions, rotations of 0, 30 and 60 and scale 3, plus
  // one standalone sprite, so the scene uses both drawing paths.
  for (int i = 0; i < 3; ++i) {
    CCSprite* s = CCSprite::createWithTexture(art);
    s->setPosition(CCPoint(float(8 + 10 * i), 8));
    s->setRotation(float(30 * i));
    s->setScale(3);
    b->addChild(s);
  }
  CCSprite* alone = keep(CCSprite::createWithTexture(art));
  alone->setPosition(CCPoint(40, 40));
  alone->setScale(5);
  const auto drawScene = [&] {
    clear(0.2f, 0.2f, 0.2f, 1);
    b->renderTree();
    alone->renderTree();
  };
  drawScene();
  const std::vector<uint8_t> before = gl().readPixels(0, 0, kSize, kSize);
  // After the loss the same scene is drawn again. The full-frame comparison fails if anything the
  // batch or the standalone sprite draws with on the GPU is not rebuilt.
  gl().loseContext();
  drawScene();
  EXPECT_TRUE(gl().readPixels(0, 0, kSize, kSize) == before);
}

TEST_F(SpriteBatchTest, AStraightAlphaTextureBlendsWithItsAlpha) {
  CCSpriteBatchNode* b = batch();
  // A texture made inside the test is blended as straight alpha.
  EXPECT_EQ(b->getBlendFunc().src, GL_SRC_ALPHA);
  EXPECT_EQ(b->getTexture(), sheet);
  test_images::PngSpec spec{1, 1, 6};
  spec.pixels = {1, 2, 3, 4};
  addFile("p.png", test_images::png(spec));
  // Loaded from a file, the texture gets GL_ONE as its source factor, the blend used for
  // premultiplied colour.
  CCSpriteBatchNode* premultiplied = keep(CCSpriteBatchNode::create("p.png", 0));
  ASSERT_NE(premultiplied, nullptr);
  EXPECT_EQ(premultiplied->getBlendFunc().src, GL_ONE);
  // Capacity 0 gives 29 quads for a batch made from a file as well.
  EXPECT_EQ(premultiplied->getTextureAtlas()->quadCapacity(), 29u);
  // The blend follows the texture: setting the sheet brings GL_SRC_ALPHA back.
  premultiplied->setTexture(sheet);
  EXPECT_EQ(premultiplied->getBlendFunc().src, GL_SRC_ALPHA);
}

}  // namespace
}  // namespace scene2d
