// The frame's shortcuts draw the same bits as the plain frame: opaque
// sources unblended, no colour clear under a view cover, no depth buffer
// in the surface. A scene of opaque and translucent sprites, batches and
// colour layers, drawn over a frame of another colour (the pbuffer keeps
// what it held), is read back with the shortcuts off on a surface with a
// depth buffer, and with them on on one without; the pixels must be equal
// byte for byte, and the shortcuts must have been taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/frame/cc_view_cover.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/texel_texture.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/transitions/cc_transition_fade.h"

namespace {

using namespace scene2d;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr double kColourAndDepth = 0x4100;
constexpr double kColour = 0x4000;
constexpr double kDepthOnly = 0x0100;
constexpr double kNone = 0;  // no clear at all
constexpr double kBlend = 0x0BE2;
constexpr double kScissorTest = 0x0C11;

struct Shortcuts {
  bool opaqueDrawing;
  bool coverSkipsClear;
  int32_t depthBits;
};

struct Frame {
  std::vector<uint8_t> pixels;
  std::vector<double> clears;  // the masks of the frame's glClear calls
  int blendingSwitchedOff = 0;
};

// A clear: its mask, and its scissor's box (empty: the whole frame).
struct Clear {
  double mask;
  ccPixelBox box;
  bool operator==(const Clear&) const = default;
};

void PrintTo(const Clear& c, std::ostream* out) {
  *out << c.mask;
  if (!c.box.empty()) *out << " in " << c.box.x0 << "," << c.box.y0 << ".." << c.box.x1 << "," << c.box.y1;
}

ccPixelBox scissorOf(const qkfake::GLCall& call) {
  const int32_t x = int32_t(call.args.at(0)), y = int32_t(call.args.at(1));
  return {x, y, x + int32_t(call.args.at(2)), y + int32_t(call.args.at(3))};
}

class FrameShortcutsTest : public DirectorTest {
 protected:
  void TearDown() override {
    for (CCObject* texture : textures_) texture->release();
    textures_.clear();
    ccOpaqueDrawing() = true;
    ccCoverSkipsClear() = true;
    DirectorTest::TearDown();
  }

  // A texture decoded from a PNG of RGBA texels (rows from the top; with
  // `alpha` false the texels' alpha is left out of the file).
  CCTexture2D* picture(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba, bool alpha) {
    CCTexture2D* texture = texelTexture(width, height, rgba, alpha);
    textures_.push_back(texture);
    return texture;
  }

  static CCSprite* sprite(CCTexture2D* texture, CCNode* parent, CCPoint at, float scale, uint8_t opacity = 255) {
    CCSprite* s = CCSprite::createWithTexture(texture);
    s->setPosition(at);
    s->setScale(scale);
    s->setOpacity(opacity);
    parent->addChild(s);
    return s;
  }

  static CCLayerColor* colourLayer(ccColor4B colour, CCNode* parent, CCPoint at, CCSize size) {
    CCLayerColor* layer = CCLayerColor::create(colour);
    layer->setContentSize(size);
    layer->setPosition(at);
    parent->addChild(layer);
    return layer;
  }

  // Starts Mesa and the director as the game does (no depth test).
  void startDirector(int32_t depthBits) {
    ASSERT_TRUE(startMesa(kWidth, kHeight, depthBits));
    director = CCDirector::shared();
    director->setOpenGLView(CCEGLView::shared());
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    host().utcMs = 0;
  }

  // The glDrawArrays calls of one frame of a scene holding only `layer`.
  int drawsOfALayerAlone(CCLayerColor* layer) {
    CCScene* scene = CCScene::create();
    scene->addChild(layer);
    director->runWithScene(scene);
    const size_t from = gl().calls.size();
    frameAt(0);
    int draws = 0;
    for (size_t i = from; i < gl().calls.size(); ++i) draws += std::string(gl().calls[i].name) == "glDrawArrays";
    return draws;
  }

  // The scene every shortcut has a part in; its backdrop, over `backdrop`
  // (window points), is the view cover.
  CCScene* richScene(const CCRect& backdrop) {
    const std::vector<uint32_t> opaque = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF,
                                          0x804020FF, 0x20A0C0FF, 0x101010FF, 0xC0C000FF};
    const std::vector<uint32_t> translucent = {0xFF000080, 0x00FF0040, 0x0000FFC0, 0xFFFFFF10};
    CCScene* scene = CCScene::create();
    // Opaque texels stretched over the backdrop's box: the view cover.
    const CCPoint centre(backdrop.origin.x + backdrop.size.width / 2, backdrop.origin.y + backdrop.size.height / 2);
    CCSprite* cover = sprite(picture(4, 2, opaque, true), scene, centre, 1.0f);
    cover->setScaleX(backdrop.size.width / 4);
    cover->setScaleY(backdrop.size.height / 2);
    director->setViewCover(cover);
    // An opaque picture without alpha, one faded, one of translucent texels.
    sprite(picture(4, 2, opaque, false), scene, CCPoint(10, 10), 3.0f);
    sprite(picture(4, 2, opaque, true), scene, CCPoint(40, 30), 2.5f, 200);
    sprite(picture(2, 2, translucent, true), scene, CCPoint(20, 30), 6.0f);
    // A batch of opaque tiles, and one with a faded tile.
    for (uint8_t fadedOpacity : {uint8_t(255), uint8_t(90)}) {
      auto* batch = new CCSpriteBatchNode;
      batch->initWithTexture(picture(4, 2, opaque, true), 4);
      batch->autorelease();
      scene->addChild(batch);
      const float y = fadedOpacity == 255 ? 8.0f : 40.0f;
      sprite(batch->getTexture(), batch, CCPoint(44, y), 2.0f);
      sprite(batch->getTexture(), batch, CCPoint(54, y), 2.0f, fadedOpacity);
    }
    // An opaque colour layer, a translucent one and a wholly transparent
    // one.
    colourLayer(ccColor4B{30, 200, 90, 255}, scene, CCPoint(2, 36), CCSize(12, 8));
    colourLayer(ccColor4B{250, 20, 120, 100}, scene, CCPoint(26, 4), CCSize(14, 30));
    colourLayer(ccColor4B{255, 255, 255, 0}, scene, CCPoint(0, 0), CCSize(kWidth, kHeight));
    return scene;
  }

  // A frame of a full-view colour, then the rich scene's first frame, read
  // back.
  Frame drawOverOther(const Shortcuts& shortcuts, const CCRect& backdrop = CCRect(0, 0, kWidth, kHeight)) {
    ccOpaqueDrawing() = shortcuts.opaqueDrawing;
    ccCoverSkipsClear() = shortcuts.coverSkipsClear;
    startDirector(shortcuts.depthBits);
    if (HasFatalFailure()) return {};
    CCScene* other = CCScene::create();
    colourLayer(ccColor4B{13, 170, 77, 255}, other, CCPointZero, CCSize(kWidth, kHeight));
    director->runWithScene(other);
    frameAt(0);
    director->replaceScene(richScene(backdrop));
    const size_t from = gl().calls.size();
    frameAt(17);
    Frame frame;
    frame.pixels = gl().readPixels(0, 0, kWidth, kHeight);
    for (size_t i = from; i < gl().calls.size(); ++i) {
      const qkfake::GLCall& call = gl().calls[i];
      if (std::string(call.name) == "glClear") frame.clears.push_back(call.args.at(0));
      if (std::string(call.name) == "glDisable" && call.args.at(0) == kBlend) ++frame.blendingSwitchedOff;
    }
    return frame;
  }

  void restart() {
    TearDown();
    SetUp();
  }

  // The glClear calls from the call `from` on, each with the scissor's box
  // while the scissor test is on.
  std::vector<Clear> clearsSince(size_t from) {
    std::vector<Clear> clears;
    ccPixelBox scissor;
    bool scissoring = false;
    for (size_t i = from; i < gl().calls.size(); ++i) {
      const qkfake::GLCall& call = gl().calls[i];
      const std::string name = call.name;
      if ((name == "glEnable" || name == "glDisable") && call.args.at(0) == kScissorTest)
        scissoring = name == "glEnable";
      if (name == "glScissor") scissor = scissorOf(call);
      if (name == "glClear") clears.push_back({call.args.at(0), scissoring ? scissor : ccPixelBox{}});
    }
    return clears;
  }

  void frameAt(int64_t ms) {
    host().utcMs = ms;
    director->mainLoop();
  }

  // Starts the director afresh with a depth buffer; the texture of one
  // opaque texel for the covers.
  CCTexture2D* startAgainWithOneTexel() {
    restart();
    startDirector(16);
    if (HasFatalFailure()) return nullptr;
    return picture(1, 1, {0x336699FF}, true);
  }

  // The glClear calls of the second frame of `scene` with `cover` as the
  // view cover; `betweenFrames` runs after the first.
  std::vector<Clear> clearsOfTheSecondFrame(CCScene* scene, CCNode* cover,
                                             const std::function<void()>& betweenFrames = {}) {
    director->setViewCover(cover);
    director->runWithScene(scene);
    frameAt(0);
    if (betweenFrames) betweenFrames();
    const size_t from = gl().calls.size();
    frameAt(17);
    return clearsSince(from);
  }

  // The clears expected of a frame that clears `mask` over the whole frame
  // (kNone: nothing), then the colour in `bands`.
  static std::vector<Clear> clearsOf(double mask, const std::vector<ccPixelBox>& bands = {}) {
    std::vector<Clear> clears;
    if (mask != kNone) clears.push_back({mask, {}});
    for (const ccPixelBox& band : bands) clears.push_back({kColour, band});
    return clears;
  }

  CCDirector* director = nullptr;

 private:
  std::vector<CCObject*> textures_;
};

TEST_F(FrameShortcutsTest, TheShortcutsDrawTheSameBitsAsThePlainFrame) {
  const Frame plain = drawOverOther({false, false, 16});
  restart();
  const Frame quick = drawOverOther({true, true, 0});
  ASSERT_EQ(plain.pixels.size(), size_t(kWidth) * kHeight * 4);
  EXPECT_TRUE(plain.pixels == quick.pixels) << "the shortcuts changed the picture";
  EXPECT_EQ(plain.clears, std::vector<double>{kColourAndDepth});
  EXPECT_EQ(quick.clears, std::vector<double>{}) << "the backdrop covers the view; no depth test reads the depth";
  EXPECT_EQ(plain.blendingSwitchedOff, 0);
  EXPECT_GE(quick.blendingSwitchedOff, 1) << "opaque sources draw unblended";
  // The picture is the scene's, not the frame before it.
  EXPECT_NE(plain.pixels[0], 13);
}

TEST_F(FrameShortcutsTest, EachShortcutAloneKeepsThePicture) {
  const Frame plain = drawOverOther({false, false, 16});
  for (const Shortcuts& alone : {Shortcuts{true, false, 16}, Shortcuts{false, true, 16}, Shortcuts{false, false, 0}}) {
    SCOPED_TRACE(std::to_string(alone.opaqueDrawing) + std::to_string(alone.coverSkipsClear) +
                 std::to_string(alone.depthBits));
    restart();
    const Frame quick = drawOverOther(alone);
    EXPECT_TRUE(plain.pixels == quick.pixels);
  }
}

// A backdrop short of the view's edges by parts of pixels (a backdrop
// zoomed out) leaves only the frame's pixels beside it to the clear: the
// picture is the plain frame's, the last frame showing nowhere.
TEST_F(FrameShortcutsTest, ABackdropShortOfTheViewClearsOnlyBesideItAndKeepsThePicture) {
  struct Case {
    const char* what;
    CCRect backdrop;  // window points
    size_t bands;     // cleared
  };
  const Case cases[] = {
      {"short of the top and bottom", {-2, 2.3f, 70, 43.45f}, 2},
      {"short of the sides", {1.5f, -1, 60.7f, 50}, 2},
      {"on whole pixels", {0, 3, 64, 42}, 2},
      {"short of the top, not of its pixels' centres", {0, 0, 64, 47.6f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    const Frame plain = drawOverOther({false, false, 16}, c.backdrop);
    restart();
    const Frame quick = drawOverOther({true, true, 0}, c.backdrop);
    ASSERT_EQ(plain.pixels.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(plain.pixels == quick.pixels) << "the last frame shows, or the backdrop was cleared";
    EXPECT_EQ(quick.clears, std::vector<double>(c.bands, kColour)) << "only the colour beside it";
  }
}

// Where the cover does not cover the view this frame, the colour is
// cleared as before, or only beside the band of the view it still covers.
TEST_F(FrameShortcutsTest, OnlyACoverOverTheWholeViewLeavesTheColourClearOut) {
  struct Case {
    const char* what;
    void (*change)(CCSprite* cover, CCScene* scene, CCDirector* director);
    double clear;
    std::vector<ccPixelBox> bands;  // the colour cleared beside the cover
  };
  const Case cases[] = {
      {"over the whole view", [](CCSprite*, CCScene*, CCDirector*) {}, kNone},
      {"larger than the view", [](CCSprite* c, CCScene*, CCDirector*) { c->setScaleX(c->getScaleX() * 2); }, kNone},
      {"a pixel short on the right", [](CCSprite* c, CCScene*, CCDirector*) { c->setPositionX(c->getPositionX() - 1); },
       kNone, {{63, 0, 64, 48}}},
      {"a pixel short at the top", [](CCSprite* c, CCScene*, CCDirector*) { c->setPositionY(c->getPositionY() - 1); },
       kNone, {{0, 47, 64, 48}}},
      {"shrunk to its middle rows",
       [](CCSprite* c, CCScene*, CCDirector*) { c->setScaleY(c->getScaleY() * 0.5f); }, kNone,
       {{0, 0, 64, 12}, {0, 36, 64, 48}}},
      {"shrunk to its middle rows with the depth test on",
       [](CCSprite* c, CCScene*, CCDirector* d) {
         c->setScaleY(c->getScaleY() * 0.5f);
         d->setDepthTest(true);
       },
       kDepthOnly, {{0, 0, 64, 12}, {0, 36, 64, 48}}},
      {"faded", [](CCSprite* c, CCScene*, CCDirector*) { c->setOpacity(254); }, kColourAndDepth},
      {"hidden", [](CCSprite* c, CCScene*, CCDirector*) { c->setVisible(false); }, kColourAndDepth},
      {"in a hidden layer",
       [](CCSprite* c, CCScene* s, CCDirector*) {
         CCNode* layer = CCNode::create();
         c->retain();
         c->removeFromParentCleanup(false);
         layer->addChild(c);
         c->release();
         layer->setVisible(false);
         s->addChild(layer);
       },
       kColourAndDepth},
      {"turned", [](CCSprite* c, CCScene*, CCDirector*) { c->setRotation(90); }, kColourAndDepth},
      {"at a depth", [](CCSprite* c, CCScene*, CCDirector*) { c->setDepthZ(1); }, kColourAndDepth},
      {"in a scene with a camera at rest", [](CCSprite*, CCScene* s, CCDirector*) { s->getCamera(); }, kNone},
      {"in a scene whose camera moved",
       [](CCSprite*, CCScene* s, CCDirector*) { s->getCamera()->setEye(0, 0, 1); }, kColourAndDepth},
      {"in another scene",
       [](CCSprite* c, CCScene*, CCDirector*) {
         c->retain();
         c->removeFromParentCleanup(false);
         CCScene::create()->addChild(c);
         c->release();
       },
       kColourAndDepth},
      {"with the depth test on", [](CCSprite*, CCScene*, CCDirector* d) { d->setDepthTest(true); }, kDepthOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCTexture2D* texture = startAgainWithOneTexel();
    if (HasFatalFailure()) return;
    CCScene* scene = CCScene::create();
    CCSprite* cover = sprite(texture, scene, CCPoint(32, 24), 1.0f);
    cover->setScaleX(64);
    cover->setScaleY(48);
    EXPECT_EQ(clearsOfTheSecondFrame(scene, cover, [&] { c.change(cover, scene, director); }),
              clearsOf(c.clear, c.bands));
  }
}

// A layer of backdrop tiles side by side covers the view when its tiles
// leave no gap, whichever way they run; else the widest band of the view
// that tiles side by side cover is left uncleared.
TEST_F(FrameShortcutsTest, ARowOfTilesCoversTheViewWithoutAGap) {
  struct Case {
    const char* what;
    std::vector<CCRect> tiles;  // in window points
    double clear;
    std::vector<ccPixelBox> bands;  // the colour cleared beside them
  };
  const Case cases[] = {
      {"two halves side by side", {{0, 0, 32, 48}, {32, 0, 32, 48}}, kNone, {}},
      {"three overlapping, beyond the view", {{-10, -5, 30, 60}, {20, -5, 30, 60}, {45, -5, 30, 60}}, kNone, {}},
      {"two halves one above the other", {{0, 0, 64, 24}, {0, 24, 64, 24}}, kNone, {}},
      {"a column's gap between them: the wider one's columns", {{0, 0, 31, 48}, {32, 0, 32, 48}}, kNone,
       {{0, 0, 32, 48}}},
      {"one a pixel short of the top: the rows both hold", {{0, 0, 32, 48}, {32, 0, 32, 47}}, kNone,
       {{0, 47, 64, 48}}},
      {"zoomed out: rows short of the top and bottom", {{-5, 6.4f, 40, 40}, {35, 6.4f, 40, 40}}, kNone,
       {{0, 0, 64, 6}, {0, 46, 64, 48}}},
      {"one half alone", {{0, 0, 32, 48}}, kNone, {{32, 0, 64, 48}}},
      {"a gap across every band", {{0, 0, 31, 40}, {32, 8, 32, 40}}, kColourAndDepth, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCTexture2D* texture = startAgainWithOneTexel();
    if (HasFatalFailure()) return;
    CCScene* scene = CCScene::create();
    CCNode* tiles = CCNode::create();
    scene->addChild(tiles);
    for (const CCRect& r : c.tiles) {
      CCSprite* tile = sprite(texture, tiles, CCPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2), 1);
      tile->setScaleX(r.size.width);
      tile->setScaleY(r.size.height);
    }
    EXPECT_EQ(clearsOfTheSecondFrame(scene, tiles), clearsOf(c.clear, c.bands));
  }
}

// A cover lives as long as its scene is to be shown: asked for while a
// fade into another scene still runs (the scene waits for the fade's
// end), it covers the scene's frames once the scene shows; and when its
// scene is replaced, the director lets go of it before the scene goes, so
// that what the scene drops on its way out is free of it.
TEST_F(FrameShortcutsTest, ACoverLivesAsLongAsItsSceneIsToBeShown) {
  CCTexture2D* texture = startAgainWithOneTexel();
  if (HasFatalFailure()) return;
  const auto coveredScene = [&](CCSprite** cover) {
    CCScene* scene = CCScene::create();
    *cover = sprite(texture, scene, CCPoint(32, 24), 1.0f);
    (*cover)->setScaleX(64);
    (*cover)->setScaleY(48);
    return scene;
  };
  director->runWithScene(CCScene::create());
  frameAt(0);
  director->replaceScene(CCTransitionFade::create(0.5f, CCScene::create()));
  frameAt(17);
  frameAt(34);  // the fade runs: the next scene waits for its end
  CCSprite* cover = nullptr;
  CCScene* waiting = coveredScene(&cover);
  director->replaceScene(waiting);
  director->setViewCover(cover);
  int64_t ms = 34;
  for (int i = 0; i < 60 && director->getRunningScene() != waiting; ++i) frameAt(ms += 17);
  ASSERT_EQ(director->getRunningScene(), waiting) << "the scene never showed";
  const size_t from = gl().calls.size();
  frameAt(ms += 17);
  EXPECT_EQ(clearsSince(from), clearsOf(kNone)) << "the cover was let go while its scene waited";

  director->setViewCover(cover);  // again, whatever became of it
  frameAt(ms += 17);
  cover->retain();
  director->replaceScene(CCScene::create());
  frameAt(ms += 17);
  EXPECT_EQ(cover->getReferenceCount(), 1u) << "the director held the cover past its scene";
  cover->release();
}

// A colour layer that adds nothing to any pixel is not drawn; one that
// adds anything is.
TEST_F(FrameShortcutsTest, OnlyAColourLayerThatAddsNothingIsLeftOut) {
  struct Case {
    const char* what;
    uint8_t opacity;
    bool shortcuts;
    int draws;
  };
  const Case cases[] = {
      {"transparent", 0, true, 0},
      {"all but transparent", 1, true, 1},
      {"transparent with the shortcuts off", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    ccOpaqueDrawing() = c.shortcuts;
    startDirector(0);
    if (HasFatalFailure()) return;
    EXPECT_EQ(drawsOfALayerAlone(CCLayerColor::create(ccColor4B{200, 100, 50, c.opacity})), c.draws);
  }
}

// Only the "over" blend of a source's alpha keeps the pixel below whole
// where that alpha is 0.
TEST(FrameShortcuts, ATransparentSourceLeavesThePixelsOnlyUnderTheOverBlendOfItsAlpha) {
  struct Case {
    ccBlendFunc blend;
    bool transparent;
    bool leaves;
  };
  const Case cases[] = {
      {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, true, true},
      {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, false, false},
      {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true, false},  // the colour is added as it is
      {{GL_SRC_ALPHA, GL_ZERO}, true, false},           // the pixel below is dropped
      {{GL_ONE, GL_ZERO}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ccDrawLeavesPixels(c.blend, c.transparent), c.leaves)
        << c.blend.src << " " << c.blend.dst << " " << c.transparent;
  }
}

}  // namespace
