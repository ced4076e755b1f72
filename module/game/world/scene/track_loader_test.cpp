// The loading screen and the start countdown on the screens' kit: the
// background by window size, where each mode leads, and the count.
#include "module/game/world/scene/track_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/nodes/cc_transition_scene.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/main_scene.h"
#include "module/game/screens/select_track_scene.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/track_scene.h"
#include "module/game/world/run/main_game.h"
#include "module/game/world/scene/scene.h"
#include "module/game/world/scene/track_timer.h"

namespace {

using namespace scene2d;
using Texts = std::vector<std::string>;

class TrackLoaderTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Clears the created selection screens and unpauses the application, so each test starts
    // alike.
    Select_trackScene::created().clear();
    MainGame::instance()->setApplicationPaused(false);
  }
  void TearDown() override {
    // Cleared so no later test sees a scene from this test's run.
    Scene::current = nullptr;
    MainGame::instance()->setApplicationPaused(false);
    ScreenTest::TearDown();
  }
  // The scene the director shows once its fade has run, and its layer.
  template <class Layer>
  Layer* shownLayer() const {
    // A pending replacement is preferred to the running scene, and a fade is unwrapped to the
    // scene it brings in.
    CCScene* next = director->getNextScene() ? director->getNextScene() : director->getRunningScene();
    if (auto* fade = dynamic_cast<CCTransitionScene*>(next)) next = fade->getInScene();
    if (!next || !next->getChildren()) return nullptr;
    for (CCObject* child : *next->getChildren())
      if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    return nullptr;
  }
  bool traced(const std::string& line) const {
    for (const std::string& l : gameLogLines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(TrackLoaderTest, TheSmallBackgroundIsForWindowsUpTo1024By768) {
  struct Case {
    float width, height;
    const char* picture;
  };
  window(1024, 768);
  // The one-pixel-wider and one-pixel-taller cases take the large picture.
  for (const Case& c : {Case{1024, 768, "track_preloader_bg_1024.png"}, Case{1025, 768, "track_preloader_bg.png"},
                        Case{1024, 769, "track_preloader_bg.png"}}) {
    SCOPED_TRACE(c.picture);
    resetMissingAssetTraces();
    director->setWinSize(CCSize(c.width, c.height));
    CCScene* screen = createTrackLoaderScene(false, kLoadRun);
    auto* loader = dynamic_cast<TrackLoader*>(screen->getChildByTag(101));
    ASSERT_NE(loader, nullptr);
    // The loader is scaled by the window over 2048 by 1536: 1024 gives 0.5.
    EXPECT_FLOAT_EQ(loader->getScaleX(), c.width / 2048);
    EXPECT_FLOAT_EQ(loader->getScaleY(), c.height / 1536);
    const bool small = std::string(c.picture) == "track_preloader_bg_1024.png";
    EXPECT_EQ(traced("missing picture: track_preloader_bg_1024.png"), small)
        << "the kit has no small background: asked for exactly when chosen";
    host().output.clear();
  }
}

TEST_F(TrackLoaderTest, ARunIsBuiltHalfASecondAfterTheLoaderAndFadedTo) {
  window(1024, 768);
  run(createTrackLoaderScene(true, kLoadRun));
  // 30 frames of 16 ms reach 480 ms, short of 0.5 s; 6 more reach 576 ms.
  frames(30);
  EXPECT_EQ(Scene::current, nullptr) << "not before 0.5 s";
  frames(6);
  Scene* scene = shownLayer<Scene>();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Scene::current, scene);
  EXPECT_TRUE(transitioning() || dynamic_cast<CCTransitionScene*>(director->getNextScene()));
  EXPECT_NE(host().allOutput().find("LEFT:!!!"), std::string::npos) << "purged on entry";
  settle();
}

TEST_F(TrackLoaderTest, EachMenuModeLeadsToItsScreen) {
  window(1024, 768);
  struct Case {
    int32_t mode;
    int tracks, selections;
  };
  // Locations makes one track screen; track selection makes one selection screen created with
  // false.
  for (const Case& c : {Case{kLoadLocations, 1, 0}, Case{kLoadTrackSelection, 0, 1}}) {
    SCOPED_TRACE(c.mode);
    TrackScene::created() = 0;
    Select_trackScene::created().clear();
    director->replaceScene(createTrackLoaderScene(false, c.mode));
    frames(3);
    EXPECT_EQ(TrackScene::created(), c.tracks);
    EXPECT_EQ(Select_trackScene::created(), std::vector<bool>(size_t(c.selections), false));
    settle();
  }
  // The main menu mode shows a MainScene layer.
  director->replaceScene(createTrackLoaderScene(false, kLoadMainMenu));
  frames(3);
  EXPECT_NE(shownLayer<MainScene>(), nullptr);
  settle();
}

class TrackTimerTest : public TrackLoaderTest {
 protected:
  void SetUp() override {
    TrackLoaderTest::SetUp();
    window(1024, 768);
    scene = new Scene;
    // Paused at the start, so the end of the count can unpause it.
    scene->paused = true;
    timer = new TrackTimer(scene);
    ASSERT_TRUE(timer->init());
    scene->addChild(timer);
    // The scene's child list now owns the timer, and the screen owns the scene below.
    timer->release();
    CCScene* screen = CCScene::create();
    screen->addChild(scene);
    scene->release();
    run(screen);
  }
  std::string shown() const {
    return timer->countLabel() && timer->countLabel()->isVisible() ? timer->countLabel()->getString() : "";
  }

  Scene* scene = nullptr;
  TrackTimer* timer = nullptr;
};

TEST_F(TrackTimerTest, CountsThreeTwoOneEveryHalfSecondThenTheRunGoesOn) {
  EXPECT_EQ(shown(), "") << "hidden until started";
  // Starting shows "3 " at once, before any frame.
  timer->start();
  timer->scheduleTick();
  EXPECT_EQ(shown(), "3 ");
  EXPECT_TRUE(timer->headline()->isVisible());
  // A scheduled tick waits one frame to start its clock, then fires once
  // 0.5 s have passed: 32 frames of the harness's 16 ms.
  frames(32);
  EXPECT_EQ(shown(), "3 ");
  // The 33rd frame shows "2 ", and each later step takes 32 frames.
  frames(1);
  EXPECT_EQ(shown(), "2 ");
  frames(31);
  EXPECT_EQ(shown(), "2 ");
  frames(1);
  EXPECT_EQ(shown(), "1 ");
  EXPECT_TRUE(scene->calls.empty());
  // Cleared so only the sounds from the count's end are compared.
  qkfake::mixer().calls.clear();
  frames(32);
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(timer->headline()->isVisible());
  EXPECT_EQ(scene->calls, Texts{"pauseButton 0"}) << "pressed as a key does: the run goes on";
  EXPECT_FALSE(scene->isPaused());
  EXPECT_EQ(qkfake::mixer().calls, Texts{"resumeAll"});
  frames(60);
  EXPECT_EQ(scene->calls, Texts{"pauseButton 0"}) << "once";
}

TEST_F(TrackTimerTest, BackFromTheBackgroundTheRunWaitsInThePauseLayer) {
  timer->start();
  // Ticks are driven directly at 0.5 s each. Once the application is paused, the count ends in
  // showPauseLayer instead of pauseButton, and the scene stays paused.
  timer->tick(0.5f);
  MainGame::instance()->setApplicationPaused(true);
  timer->tick(0.5f);
  timer->tick(0.5f);
  EXPECT_EQ(scene->calls, Texts{"showPauseLayer"});
  EXPECT_TRUE(scene->isPaused());
  timer->start();
  EXPECT_EQ(shown(), "3 ") << "a new count starts at 3";
}

}  // namespace
