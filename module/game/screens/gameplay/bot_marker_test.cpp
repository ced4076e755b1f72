// The pursuer marker with real bodies on the fake GL: where it shows, when
// it hides, and a run without a bot.
#include "module/game/screens/gameplay/bot_marker.h"

#include <gtest/gtest.h>

#include <memory>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/text/text_bitmap_renderer.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/test/trigger_fixture.h"

namespace {

using namespace scene2d;

constexpr float kW = 1024, kH = 768;

class BotMarkerTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    ASSERT_TRUE(qkfake::FakeGL::get().start(qkfake::GLStart{.width = 16, .height = 16, .reuse = true}) && QkGLInit());
    CCDirector::shared()->setWinSize(CCSize(kW, kH));
    test_images::PngSpec spec{4, 4, 6};
    spec.pixels.assign(4 * 4 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files["boticon.png"].bytes.assign(png.begin(), png.end());
    layerNode = new CCLayer;
    player = &spawned("Runner", true, {0, -100, 0});
    bot = &spawned("Hunter", false, {0, -100, 0});
  }
  void TearDown() override {
    marker.reset();
    layerNode->release();
    scene->removeAllChildrenCleanup(true);
    CCAutoreleaseStack::purge();
    delete CCDirector::sharedIfAny();
    CCTextureCache::purgeShared();
    CCShaderCache::purgeShared();
    CCConfiguration::purgeShared();
    ccGLResetStateCache();
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    qkfake::FakeGL::get().stop();
    TriggerTest::TearDown();
  }
  BotMarker& make(ModelHuman* pursuer) {
    marker = std::make_unique<BotMarker>(player, pursuer, layerNode, scene);
    return *marker;
  }
  // The bot's COM at the point of the layer's space.
  void botAt(double x, double y) {
    const Point3D& com = bot->findNode("COM")->position();
    bot->moveTo("COM", Point3D{x, y, com.z});
  }

  CCLayer* layerNode = nullptr;
  ModelHuman* player = nullptr;
  ModelHuman* bot = nullptr;
  std::unique_ptr<BotMarker> marker;
};

TEST_F(BotMarkerTest, IsMadeAtTheScenesOriginScaledToTheWindow) {
  CCSprite* icon = make(bot).sprite();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getParent(), scene);
  EXPECT_EQ(icon->getZOrder(), 100);
  EXPECT_FLOAT_EQ(icon->getScale(), kW / 1024 * 0.36f);
  EXPECT_EQ(icon->getAnchorPoint().x, 0.0f);
  EXPECT_EQ(icon->getAnchorPoint().y, 0.5f);
}

TEST_F(BotMarkerTest, ShowsAPursuerOutOfViewAtTheEdgeOnItsSide) {
  // Base scale 1: the bounds are the window's edges (m = 0); the layer at
  // (px, py) = (-100, 50), scale 1.
  layerNode->setPosition(CCPoint(-100, 50));
  BotMarker& m = make(bot);
  CCSprite* icon = m.sprite();
  struct Case {
    double botX, botY;
    bool shown, mirrored;
    float x, y;
  };
  const double comX = player->findNode("COM")->position().x;
  const Case cases[] = {
      // Left of the view (bx <= -px): behind the player, left edge.
      {comX - 20 > 100 ? 100 : comX - 20, 100, true, false, 0, kH * 0.5f + kH * 0.5f - 100 + 50},
      // Right of the view (bx > W - px), ahead: right edge, mirrored.
      {kW + 100 + 1, 200, true, true, kW, kH - 200 + 50},
      // Exactly at the right bound: in view.
      {kW + 100, 200, false, true, kW, kH - 200 + 50},
      // In view.
      {500, 200, false, true, kW, kH - 200 + 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.botX);
    botAt(c.botX, c.botY);
    m.update();
    EXPECT_EQ(icon->isVisible(), c.shown);
    EXPECT_EQ(icon->isFlipX(), c.mirrored);
    EXPECT_EQ(icon->getAnchorPoint().x, c.mirrored ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(icon->getPosition().x, c.x);
    EXPECT_FLOAT_EQ(icon->getPosition().y, c.y);
  }
  // Far below the view: it keeps its last height.
  botAt(kW + 500, 5000);
  m.update();
  EXPECT_TRUE(icon->isVisible());
  EXPECT_FLOAT_EQ(icon->getPosition().y, kH - 200 + 50);
}

TEST_F(BotMarkerTest, TheWorldLayersScaleNarrowsTheView) {
  // A built scene of an empty track, its world layer at 1.3: m = 0.3 ×
  // 333.33, a hair under 100 in float.
  CCScene* screen = Scene::create();
  Scene* built = Scene::running();
  built->worldLayer()->setScale(1.3f);
  marker = std::make_unique<BotMarker>(player, bot, layerNode, built);
  BotMarker& m = *marker;
  botAt(kW - 100, 0);
  m.update();
  EXPECT_FALSE(m.sprite()->isVisible()) << "at the right bound W - m";
  botAt(kW - 99, 0);
  m.update();
  EXPECT_TRUE(m.sprite()->isVisible());
  botAt(101, 0);
  m.update();
  EXPECT_FALSE(m.sprite()->isVisible());
  botAt(99, 0);
  m.update();
  EXPECT_TRUE(m.sprite()->isVisible()) << "left of the bound m";
  marker.reset();
  screen->removeAllChildrenCleanup(true);
  // What the built scene's screens made for the process.
  TextBitmapRenderer::destroyShared();
  ccFNTConfigRemoveCache();
  GameCatalogue::destroy();
}

TEST_F(BotMarkerTest, APursuerThatLeftTheRunHidesItAndOneNotInTheWorldShowsIt) {
  BotMarker& m = make(bot);
  botAt(500, 200);
  bot->resetForRun();  // not in the world (and not finished)
  botAt(500, 200);
  m.update();
  EXPECT_TRUE(m.sprite()->isVisible()) << "a bot not active shows although in view";
  bot->activate();  // finished...
  bot->setInPlay(false);  // ...and gone
  botAt(-5000, 200);
  m.update();
  EXPECT_FALSE(m.sprite()->isVisible());
}

TEST_F(BotMarkerTest, WithoutABotItNeverChanges) {
  BotMarker& m = make(nullptr);
  layerNode->setPosition(CCPoint(-3000, 0));
  m.update();
  EXPECT_TRUE(m.sprite()->isVisible());
  EXPECT_EQ(m.sprite()->getPosition().x, 0.0f);
  EXPECT_EQ(m.sprite()->getPosition().y, 0.0f);
  EXPECT_FALSE(m.sprite()->isFlipX());
}

TEST_F(BotMarkerTest, TheIconLeavesTheSceneWithTheMarker) {
  // A restart replaces the marker: the old icon must not stay at its edge.
  const uint32_t before = scene->getChildrenCount();
  make(bot);
  EXPECT_EQ(scene->getChildrenCount(), before + 1);
  marker.reset();
  EXPECT_EQ(scene->getChildrenCount(), before);
}

TEST_F(BotMarkerTest, RemoveTakesTheIconOutOfTheScene) {
  BotMarker& m = make(bot);
  m.remove();
  EXPECT_EQ(m.sprite()->getParent(), nullptr);
}

}  // namespace
