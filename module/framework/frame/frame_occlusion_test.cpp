// Draws that later opaque draws of the same frame cover whole are left
// out, and bands of them covered at their edges are cut away, with the
// frame's bits unchanged: a backdrop under a ground band and walls, a batch
// of tiles some of which are covered, translucent pictures and colour
// layers between them, each frame drawn over a frame of another colour,
// read back with the plan off and on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/frame/cc_occlusion_plan.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/texel_texture.h"
#include "module/framework/textures/cc_texture2d.h"

namespace frame_occlusion_test {

using namespace scene2d;

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;
// Large enough that a backdrop is worth a second draw.
constexpr int32_t kLargeWidth = 320;
constexpr int32_t kLargeHeight = 240;

// Texels of the test pictures: opaque ones for 4 x 2 and 2 x 2 pictures,
// and translucent ones for 2 x 2.
const std::vector<uint32_t> kOpaque4x2 = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                          0x804020FF, 0x20A0C0FF, 0x101010FF, 0xC0C000FF};
const std::vector<uint32_t> kOpaque2x2 = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
const std::vector<uint32_t> kTranslucent2x2 = {0xFF000080, 0x00FF0040, 0x0000FFC0, 0xFFFFFF10};

// ---- the region, alone ----

TEST(PixelRegion, CoversAndCropsAsItsBoxesLie) {
  ccPixelRegion region;
  region.add({0, 0, 96, 20});   // a ground band
  region.add({10, 20, 20, 50}); // a wall on it
  region.add({20, 0, 40, 30});  // overlapping the band
  struct Case {
    const char* what;
    ccPixelBox box;
    bool covered;
    ccPixelBox crop;
  };
  const Case cases[] = {
      {"inside the band", {5, 2, 90, 18}, true, {5, 2, 90, 18}},
      {"the band and the wall", {12, 0, 18, 50}, true, {12, 0, 18, 50}},
      {"above everything", {0, 55, 96, 64}, false, {0, 55, 96, 64}},
      {"the whole window: the band cut off", {0, 0, 96, 64}, false, {0, 20, 96, 64}},
      {"a column over the wall: cut to above it", {10, 0, 20, 64}, false, {10, 50, 20, 64}},
      {"beside the wall: its foot and side cut", {10, 20, 30, 40}, false, {20, 30, 30, 40}},
      {"over the overlap and the wall's side", {15, 25, 25, 45}, false, {20, 30, 25, 45}},
      {"empty", {5, 5, 5, 9}, true, {5, 5, 5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(region.covers(c.box), c.covered);
    if (!c.covered) {
      EXPECT_TRUE(region.crop(c.box) == c.crop);
    }
  }
}

// A large box the region covers in a corner or a notch is cropped in two
// boxes, split between rows, when that leaves out an eighth of its pixels;
// a small box, or one whose crop is a box, is cropped in one.
TEST(PixelRegion, CropsALargeBoxInTwoWhereOneBoxLeavesMuchCovered) {
  struct Case {
    const char* what;
    std::vector<ccPixelBox> region;
    ccPixelBox box;
    ccPixelBox lower, upper;  // upper empty: one box
  };
  const Case cases[] = {
      {"a ground band that ends under a backdrop", {{0, 0, 600, 200}}, {100, 12, 1000, 760}, {600, 12, 1000, 200},
       {100, 200, 1000, 760}},
      {"a roof over its upper left", {{0, 500, 400, 768}}, {0, 0, 1000, 768}, {0, 0, 1000, 500}, {400, 500, 1000, 768}},
      {"a ground band across it: cut in one", {{0, 0, 1024, 200}}, {100, 12, 1000, 760}, {100, 200, 1000, 760}, {}},
      {"a corner an eighth too small", {{0, 0, 120, 40}}, {0, 0, 1000, 700}, {0, 0, 1000, 700}, {}},
      {"a small box", {{0, 0, 60, 20}}, {10, 10, 200, 200}, {10, 10, 200, 200}, {}},
      {"two steps: the split that leaves out most", {{0, 0, 700, 100}, {0, 100, 300, 400}}, {0, 0, 1000, 700},
       {300, 0, 1000, 400}, {0, 400, 1000, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ccPixelRegion region;
    for (const ccPixelBox& b : c.region) region.add(b);
    ccPixelBox upper{1, 1, 2, 2};
    const ccPixelBox lower = region.cropInTwo(c.box, &upper);
    EXPECT_TRUE(lower == c.lower) << lower.x0 << "," << lower.y0 << ".." << lower.x1 << "," << lower.y1;
    EXPECT_EQ(upper.empty(), c.upper.empty());
    if (!c.upper.empty()) {
      EXPECT_TRUE(upper == c.upper) << upper.x0 << "," << upper.y0 << ".." << upper.x1 << "," << upper.y1;
    }
  }
}

// Boxes added at random over a small window, side by side, overlapping
// and touching, then the region cleared and filled again (a region is
// reused frame after frame): it holds exactly the pixels of its boxes.
TEST(PixelRegion, HoldsExactlyItsBoxesPixelsAlsoWhenReused) {
  constexpr int32_t w = 24, h = 16;
  ccPixelRegion region;
  uint32_t seed = 12345;
  const auto next = [&seed](int32_t below) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 16) % uint32_t(below));
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    region.clear();
    std::vector<bool> held(size_t(w * h), false);
    for (int step = 0; step < 12; ++step) {
      const int32_t x0 = next(w), y0 = next(h);
      const ccPixelBox box{x0, y0, x0 + 1 + next(w - x0), y0 + 1 + next(h - y0)};
      region.add(box);
      for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x) held[size_t(y * w + x)] = true;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          ASSERT_EQ(region.covers({x, y, x + 1, y + 1}), bool(held[size_t(y * w + x)]))
              << "step " << step << " pixel " << x << "," << y;
      // Rows: covered whole exactly when every pixel is.
      for (int32_t y = 0; y < h; ++y) {
        bool all = true;
        for (int32_t x = 0; x < w; ++x) all = all && held[size_t(y * w + x)];
        ASSERT_EQ(region.covers({0, y, w, y + 1}), all) << "step " << step << " row " << y;
      }
    }
  }
}

// A plan's entries are used again by the next plan: cleared, the plan
// finds none of them, and an entry asked for again starts afresh.
TEST(FrameOcclusion, AClearedPlanKeepsNothingOfTheLastFrame) {
  ccFrameOcclusion plan;
  int a = 0, b = 0;
  ccDrawOcclusion& first = plan.entry(&a);
  first.hidden = first.cropped = first.occluder = first.someQuadsHidden = true;
  first.shown = {1, 2, 3, 4};
  first.shownAbove = {1, 4, 3, 6};
  first.quadRuns = {{0, 2}, {5, 1}};
  plan.entry(&b).hidden = true;
  ASSERT_FALSE(plan.empty());
  ASSERT_NE(plan.find(&a), nullptr);
  EXPECT_EQ(&plan.entry(&a), &first);  // asked twice in one plan: the same entry, as it is
  EXPECT_TRUE(first.hidden);

  plan.clear();
  EXPECT_TRUE(plan.empty());
  EXPECT_EQ(plan.find(&a), nullptr);
  EXPECT_EQ(plan.find(&b), nullptr);
  const ccDrawOcclusion& again = plan.entry(&a);
  EXPECT_FALSE(again.hidden || again.cropped || again.occluder || again.someQuadsHidden);
  EXPECT_TRUE(again.shown == ccPixelBox{});
  EXPECT_TRUE(again.shownAbove == ccPixelBox{});
  EXPECT_TRUE(again.quadRuns.empty());
  EXPECT_FALSE(plan.empty());
  EXPECT_EQ(plan.find(&b), nullptr);  // not planned this frame
}

// ---- frames on Mesa ----

struct Frame {
  std::vector<uint8_t> pixels;
  int draws = 0, scissors = 0;
  ccFrameFill fill;
};

class FrameOcclusionTest : public DirectorTest {
 protected:
  void TearDown() override {
    for (CCObject* texture : textures_) texture->release();
    textures_.clear();
    ccOcclusionCulling() = true;
    DirectorTest::TearDown();
  }

  CCTexture2D* picture(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba) {
    CCTexture2D* texture = texelTexture(width, height, rgba, true);
    textures_.push_back(texture);
    return texture;
  }

  // A sprite stretched over the box (x, y, w, h) in points.
  static CCSprite* box(CCTexture2D* texture, CCNode* parent, float x, float y, float w, float h, uint8_t opacity = 255) {
    CCSprite* s = CCSprite::createWithTexture(texture);
    const CCSize& size = texture->getContentSize();
    s->setPosition(CCPoint(x + w / 2, y + h / 2));
    s->setScaleX(w / size.width);
    s->setScaleY(h / size.height);
    s->setOpacity(opacity);
    parent->addChild(s);
    return s;
  }

  // A running scene: sky, ground band, walls, translucent signs, a batch
  // of tiles, a colour layer.
  CCScene* track() {
    CCScene* scene = CCScene::create();
    CCNode* sky = CCNode::create();
    scene->addChild(sky);
    box(picture(4, 2, kOpaque4x2), sky, -3.3f, -2.0f, 60.0f, 70.0f);
    box(picture(4, 2, kOpaque4x2), sky, 56.7f, -2.0f, 45.0f, 70.0f);
    box(picture(2, 2, kTranslucent2x2), scene, 30, 5, 20, 12);       // under the ground: hidden
    box(picture(2, 2, kTranslucent2x2), scene, 60, 15, 20, 20);      // half under it: cut
    auto* tiles = new CCSpriteBatchNode;
    tiles->initWithTexture(picture(4, 2, kOpaque4x2), 8);
    tiles->autorelease();
    scene->addChild(tiles);
    box(tiles->getTexture(), tiles, 4, 4, 10, 8);     // under the ground
    box(tiles->getTexture(), tiles, 20, 30, 10, 20);  // in the open
    box(tiles->getTexture(), tiles, 40, 2, 10, 50);   // half under it
    CCLayerColor* ground = CCLayerColor::create(ccColor4B{90, 60, 30, 255});
    ground->setContentSize(CCSize(kWidth + 10.0f, 24.5f));
    ground->setPosition(CCPoint(-5, -3));
    scene->addChild(ground);
    box(picture(4, 2, kOpaque4x2), scene, 70.25f, 21.5f, 12, 30);    // a wall
    box(picture(2, 2, kTranslucent2x2), scene, 5, 40, 30, 10, 200);  // a sign over it all
    return scene;
  }

  // A backdrop over the whole window, under a ground band that ends inside
  // it, and a translucent sign over the ground's end.
  CCScene* groundThatEnds() {
    CCScene* scene = CCScene::create();
    box(picture(4, 2, kOpaque4x2), scene, 0, 0, kLargeWidth, kLargeHeight);
    CCLayerColor* ground = CCLayerColor::create(ccColor4B{90, 60, 30, 255});
    ground->setContentSize(CCSize(200, 80));
    scene->addChild(ground);
    box(picture(2, 2, kTranslucent2x2), scene, 180, 60, 40, 40);
    return scene;
  }

  // The second frame of the track (or of the ground's end, in a larger
  // window, or of `scene`), or with `first` the frame it came in with,
  // drawn over a frame of another colour, with the plan on or off.
  Frame draw(bool culling, bool groundEnds = false, const std::function<CCScene*()>& scene = nullptr,
             bool first = false) {
    const int32_t w = groundEnds ? kLargeWidth : kWidth, h = groundEnds ? kLargeHeight : kHeight;
    ccOcclusionCulling() = culling;
    shadowGLState = true;  // as the game runs: the plan reads the scissor's state there
    if (!startMesa(w, h, 0)) return {};
    CCDirector* director = CCDirector::shared();
    director->setOpenGLView(CCEGLView::shared());
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    host().utcMs = 0;
    CCScene* other = CCScene::create();
    CCLayerColor* fill = CCLayerColor::create(ccColor4B{13, 170, 77, 255});
    fill->setContentSize(CCSize(float(w), float(h)));
    other->addChild(fill);
    director->runWithScene(other);
    director->mainLoop();
    director->replaceScene(scene ? scene() : groundEnds ? groundThatEnds() : track());
    size_t from = gl().calls.size();
    host().utcMs = 17;
    director->mainLoop();  // the scene comes in
    if (!first) {
      from = gl().calls.size();
      host().utcMs = 34;
      director->mainLoop();
    }
    Frame frame;
    frame.pixels = gl().readPixels(0, 0, w, h);
    frame.fill = ccTheFrameOcclusion().fill();
    for (size_t i = from; i < gl().calls.size(); ++i) {
      const std::string name = gl().calls[i].name;
      frame.draws += name == "glDrawArrays" || name == "glDrawElements";
      frame.scissors += name == "glScissor";
    }
    return frame;
  }

  // The same frame drawn with the plan off and on (draw's other
  // arguments), each on the fixture made afresh, which is left afresh.
  struct OffAndOn {
    Frame plain, quick;
  };
  OffAndOn drawnOffAndOn(bool groundEnds, const std::function<CCScene*()>& scene = nullptr, bool first = false) {
    OffAndOn frames;
    for (Frame* frame : {&frames.plain, &frames.quick}) {
      *frame = draw(frame == &frames.quick, groundEnds, scene, first);
      TearDown();
      SetUp();
    }
    return frames;
  }

 private:
  std::vector<CCObject*> textures_;
};

TEST_F(FrameOcclusionTest, CoveredDrawsAreLeftOutAndTheBitsStay) {
  const auto [plain, quick] = drawnOffAndOn(false);
  ASSERT_EQ(plain.pixels.size(), size_t(kWidth) * kHeight * 4);
  EXPECT_TRUE(plain.pixels == quick.pixels) << "the plan changed the picture";
  EXPECT_LT(quick.draws, plain.draws) << "the sign under the ground is left out";
  EXPECT_GE(quick.scissors, 1) << "the sky and the half-covered sign are cut";
  EXPECT_EQ(plain.fill.windowPixels, 0) << "no plan with the plan off";
  // The sky's band under the ground, and the tiles under it, are not
  // filled.
  EXPECT_EQ(quick.fill.windowPixels, kWidth * kHeight);
  EXPECT_LT(quick.fill.opaquePixels, quick.fill.opaquePixelsAll);
}

// A backdrop under a ground band that ends inside the window is drawn in
// two boxes, above the ground and beside its end: none of its pixels under
// the ground is filled, and the bits stay.
TEST_F(FrameOcclusionTest, ABackdropOverTheGroundsEndIsDrawnInTwoBoxes) {
  const auto [plain, quick] = drawnOffAndOn(true);
  ASSERT_EQ(plain.pixels.size(), size_t(kLargeWidth) * kLargeHeight * 4);
  EXPECT_TRUE(plain.pixels == quick.pixels) << "the plan changed the picture";
  EXPECT_EQ(quick.draws, plain.draws + 1) << "the backdrop is drawn twice";
  EXPECT_EQ(quick.fill.opaquePixels, int64_t(kLargeWidth) * kLargeHeight) << "each opaque pixel filled once";
  EXPECT_EQ(quick.fill.opaquePixelsAll, int64_t(kLargeWidth) * kLargeHeight + 200 * 80);
}

// A node that draws its tree under a scissor box of its own, and tells
// the plan of another box or of none.
class MisstatedClip : public CCNode {
 public:
  MisstatedClip(std::array<int32_t, 4> drawn, bool told, std::array<int32_t, 4> toldBox)
      : drawn_(drawn), told_(told), toldBox_(toldBox) {
    autorelease();
  }
  void renderTree() override {
    qkgl::glEnable(qkgl::GL_SCISSOR_TEST);
    qkgl::glScissor(drawn_[0], drawn_[1], drawn_[2], drawn_[3]);
    CCNode::renderTree();
    qkgl::glDisable(qkgl::GL_SCISSOR_TEST);
  }
  bool treeScissor(int32_t box[4]) override {
    std::copy(toldBox_.begin(), toldBox_.end(), box);
    return told_;
  }

 private:
  std::array<int32_t, 4> drawn_;
  bool told_;
  std::array<int32_t, 4> toldBox_;
};

// A translucent picture over the window, then an opaque one over it all
// but clipped to the left half by a node the plan sees wrong: the plan
// leaves the translucent picture out, the opaque one finds itself under
// another scissor than planned, and the frame is drawn again whole; the
// scene's later frames are drawn whole at once.
TEST_F(FrameOcclusionTest, AFrameThePlanSeesWrongIsDrawnWholeAndItsSceneUnplanned) {
  struct Case {
    const char* what;
    bool told;
    std::array<int32_t, 4> toldBox;
  };
  const Case cases[] = {
      {"a clip the plan is not told of", false, {}},
      {"a clip the plan is told another box of", true, {0, 0, kWidth, kHeight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto scene = [&] {
      CCScene* s = CCScene::create();
      box(picture(2, 2, kTranslucent2x2), s, 0, 0, kWidth, kHeight);
      auto* clip = new MisstatedClip({0, 0, kWidth / 2, kHeight}, c.told, c.toldBox);
      s->addChild(clip);
      box(picture(2, 2, kOpaque2x2), clip, 0, 0, kWidth, kHeight);
      return s;
    };
    const auto [plain, quick] = drawnOffAndOn(false, scene);
    EXPECT_TRUE(plain.pixels == quick.pixels) << "the plan changed the picture";
    // The frame that came in with the scene broke: the one measured draws
    // both pictures, once.
    EXPECT_EQ(quick.draws, 2);
    EXPECT_EQ(plain.draws, 2);
  }
}

// An animated menu item keeps its normal image hidden until its first
// draw, which shows it; its images are sprites of a batch drawn after the
// item, beside a tile always shown. The plan made before the frame saw the
// image hidden: the frame it comes in with must show it all the same.
TEST_F(FrameOcclusionTest, AnImageShownWhileTheFrameIsDrawnIsDrawnInIt) {
  const auto scene = [&] {
    CCScene* s = CCScene::create();
    auto* images = new CCSpriteBatchNode;
    images->initWithTexture(picture(2, 2, kOpaque2x2), 8);
    images->autorelease();
    CCSprite* normal = box(images->getTexture(), images, 10, 10, 30, 20);
    CCSprite* selected = box(images->getTexture(), images, 50, 10, 30, 20);
    box(images->getTexture(), images, 50, 40, 30, 20);  // a tile
    MenuItemSpriteAnimated* item = MenuItemSpriteAnimated::create(normal, selected, nullptr, nullptr, nullptr);
    item->setPosition(CCPoint(25, 20));
    s->addChild(item);
    s->addChildZ(images, 1);
    return s;
  };
  const auto [plain, quick] = drawnOffAndOn(false, scene, true);
  ASSERT_EQ(plain.pixels.size(), size_t(kWidth) * kHeight * 4);
  EXPECT_TRUE(plain.pixels == quick.pixels) << "the plan changed the picture";
}

// A node whose draw changes the scene.
class ChangesWhenDrawn : public CCNode {
 public:
  ChangesWhenDrawn() { autorelease(); }
  void setChange(std::function<void()> change) { change_ = std::move(change); }
  void draw() override {
    if (change_) change_();
  }

 private:
  std::function<void()> change_;
};

// A translucent picture over the window, then a node whose draw changes an
// opaque picture drawn after it over the whole window: the plan, made
// before the frame, left the translucent picture out under it.
TEST_F(FrameOcclusionTest, AFrameWhoseDrawsChangeWhatThePlanCountedOnKeepsItsBits) {
  struct Case {
    const char* what;
    std::function<void(CCSprite* wall)> change;
  };
  const Case cases[] = {
      {"the wall hidden", [](CCSprite* wall) { wall->setVisible(false); }},
      {"the wall moved aside", [](CCSprite* wall) { wall->setPositionX(kWidth); }},
      {"the wall made translucent", [](CCSprite* wall) { wall->setOpacity(128); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto scene = [&] {
      CCScene* s = CCScene::create();
      box(picture(2, 2, kTranslucent2x2), s, 0, 0, kWidth, kHeight);
      auto* changer = new ChangesWhenDrawn;
      s->addChild(changer);
      CCSprite* wall = box(picture(2, 2, kOpaque2x2), s, 0, 0, kWidth, kHeight);
      changer->setChange([change = c.change, wall] { change(wall); });
      return s;
    };
    const auto [plain, quick] = drawnOffAndOn(false, scene, true);
    ASSERT_EQ(plain.pixels.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(plain.pixels == quick.pixels) << "the plan changed the picture";
  }
}

}  // namespace frame_occlusion_test
