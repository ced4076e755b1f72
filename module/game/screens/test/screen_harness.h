// The screens' harness: the director over the fake host on Mesa with a
// window of the test's size, each frame drawn with the plan of covered
// draws checked against the scene drawn again whole, a manual clock of
// 1/60 s a frame, host key codes, mouse presses with buttons 0, 3 and 4,
// the running scene, the click sounds and the music asked for; the kit's
// files in the fake host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/frame_plan_check.h"
#include "module/framework/test/text_fixture.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/app/app_delegate.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/cheat_console.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/menus/shop.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/menus/users_profile.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/test/cheat_console_access.h"
#include "module/game/screens/test/placement_access.h"
#include "module/game/screens/test/screen_kit.h"
#include "module/game/screens/test/track_loader_access.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/test/game_fixture.h"

// A layer that opens dialogs and hears nothing they tell it.
class QuietDialogOwner : public scene2d::CCLayer, public ModalDialogCallback {};

class ScreenTest : public DirectorTest {
 protected:
  static constexpr int64_t kFrameMs = 1000 / 60;

  void SetUp() override {
    DirectorTest::SetUp();
    PlacedSpritesTestAccess::watch();
    // As the game runs: with the GL state's shadow, so that the frame's
    // plan of covered draws runs; each planned frame is checked against
    // the scene drawn again whole (frame()).
    shadowGLState = true;
    screenkit::writeKit();
    CheatConsoleTestAccess::reset();
    appDelegate = new AppDelegate;
    // As the application's start does.
    setRunSceneMaker(&Scene::create);
  }

  void TearDown() override {
    scene2d::ccOcclusionCulling() = true;
    endScenesAndPurgeCaches();
    releaseTextState();
    delete appDelegate;  // the game's exit clean-up
    appDelegate = nullptr;
    GameCatalogue::destroy();
    SoundManager::shutdown();
    resetGameState();
    PlacedSpritesTestAccess::expectNoneAndStop();
    DirectorTest::TearDown();
  }

  // The application, as the game's main makes it.
  AppDelegate* appDelegate = nullptr;

  // The window of that size, with the director on it.
  void window(int32_t width, int32_t height) {
    ASSERT_TRUE(startMesa(width, height));
    director = scene2d::CCDirector::shared();
    director->setOpenGLView(scene2d::CCEGLView::shared());
    director->setProjection(scene2d::kCCDirectorProjection2D);
    host().utcMs = 0;
  }

  void run(scene2d::CCScene* scene) {
    director->runWithScene(scene);
    frame();
  }
  void frame() {
    host().utcMs += kFrameMs;
    const uint32_t drawn = director->getTotalFrames();
    director->mainLoop();
    // (The loop may have ended the director.)
    if (scene2d::CCDirector::sharedIfAny() == director && director->getTotalFrames() != drawn)
      planCheck.expectNoPixelChanged();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A frame, then frames until the running scene is no transition any
  // more (at most n).
  void settle(int n = 120) {
    frame();
    for (int i = 0; i < n && transitioning(); ++i) frame();
  }
  bool transitioning() const {
    return dynamic_cast<scene2d::CCTransitionScene*>(director->getRunningScene()) != nullptr;
  }

  // The first frame of a scene `make` makes, drawn with the plan of
  // covered draws off and on (a scene made afresh for each), the same to
  // the bit: a screen's first draws change what it shows (its buttons show
  // their images), after the plan was made. Checked as drawn, before the
  // harness draws the scene again.
  void expectFirstFrameKeptByPlan(const std::function<scene2d::CCScene*()>& make) {
    std::vector<uint8_t> shots[2];
    // Each comes in the same way: in place of a scene that runs.
    if (!director->getRunningScene()) run(scene2d::CCScene::create());
    for (bool planned : {false, true}) {
      scene2d::ccOcclusionCulling() = planned;
      director->replaceScene(make());
      host().utcMs += kFrameMs;
      director->mainLoop();
      shots[planned] = gl().readPixels(0, 0, gl().width, gl().height);
    }
    EXPECT_TRUE(shots[false] == shots[true])
        << "the first frame drawn with the plan differs from it drawn without in "
        << FramePlanCheck::differences(shots[true], shots[false], gl().width);
  }

  // A press and release of a host key.
  void key(int32_t code) {
    app().key(code, 1);
    app().key(code, 0);
  }
  // A press and release of a mouse button at a point in GL coordinates.
  void click(float x, float glY, int32_t button = 0) {
    const int32_t y = int32_t(director->getWinSize().height - glY);
    app().button(button, 1, int32_t(x), y);
    app().button(button, 0, int32_t(x), y);
  }

  // The node is there, at that point of its parent.
  static void expectAt(scene2d::CCNode* node, scene2d::CCPoint p) {
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getPositionX(), p.x);
    EXPECT_FLOAT_EQ(node->getPositionY(), p.y);
  }

  // The running scene's first child of that class.
  template <class Screen>
  Screen* screen() const {
    scene2d::CCScene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    scene2d::CCArray* children = scene->getChildren();
    if (!children) return nullptr;
    for (scene2d::CCObject* child : *children)
      if (auto* found = dynamic_cast<Screen*>(child)) return found;
    return nullptr;
  }

  // The run's loading screen the director changes to next, else the one it
  // shows, as "purges mode" (faded in or not); none when neither is one.
  std::vector<std::string> loadersAhead() const {
    scene2d::CCScene* scene = scene2d::CCDirectorTestAccess::getNextScene(*director);
    if (!scene) scene = director->getRunningScene();
    if (auto* fade = dynamic_cast<scene2d::CCTransitionScene*>(scene)) scene = fade->getInScene();
    auto* loader = scene ? dynamic_cast<TrackLoader*>(scene->getChildByTag(101)) : nullptr;
    if (!loader) return {};
    return {std::to_string(int(TrackLoaderTestAccess::purges(*loader))) + " " +
            std::to_string(TrackLoaderTestAccess::mode(*loader))};
  }

  // Plays of "ui_click.wav" (the kit's samples start at 100).
  static int clicks() {
    const auto& plays = qkfake::mixer().plays;
    return int(std::count_if(plays.begin(), plays.end(),
                             [](const qkfake::ChannelPlay& p) { return !p.samples.empty() && p.samples[0] == 100; }));
  }
  static std::vector<std::string> musicPlays() {
    std::vector<std::string> paths;
    for (const auto& [path, repeat] : qkfake::audioPlayer().plays) paths.push_back(path);
    return paths;
  }
  // Trace lines of the game with that text.
  int traced(const std::string& text) {
    static const std::string kHead = "scene2d debug info [";
    return int(std::count(host().output.begin(), host().output.end(), kHead + text + "]"));
  }

  scene2d::CCDirector* director = nullptr;
  FramePlanCheck planCheck;
};
