// The loading screen and the start countdown on the screens' kit: the
// background by window size, where each mode leads, and the count.
#include "module/game/screens/menus/track_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/gameplay/track_timer.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/world/arbiter/main_game.h"

namespace {

using namespace scene2d;
using Texts = std::vector<std::string>;

// The application is unpaused before each test. Afterwards Scene::current and the pause flag are
// reset, so a run's scene or a background pause from one test does not reach the next.
class TrackLoaderTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    MainGame::instance()->setApplicationPaused(false);
  }
  void TearDown() override {
    Scene::current = nullptr;
    MainGame::instance()->setApplicationPaused(false);
    ScreenTest::TearDown();
  }
  // The scene the director shows once its fade has run, and its layer.
  template <class Layer>
  Layer* shownLayer() const {
    // Prefers the director's pending next scene over the running one and unwraps a fade to its
    // incoming scene. Returns the first child of type Layer, or null when there is no scene or it
    // has no children.
    CCScene* next = CCDirectorTestAccess::getNextScene(*director) ? CCDirectorTestAccess::getNextScene(*director) : director->getRunningScene();
    if (auto* fade = dynamic_cast<CCTransitionScene*>(next)) next = fade->getInScene();
    if (!next || !next->getChildren()) return nullptr;
    for (CCObject* child : *next->getChildren())
      if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    return nullptr;
  }
  // True when one game log line equals the given line exactly.
  bool traced(const std::string& line) const {
    for (const std::string& l : gameLogLines())
      if (l == line) return true;
    return false;
  }
};

// The window opens once at 1024×768, then only the director's size changes per case to test the
// boundary: 1024×768 is small, and one pixel more on either side is large. The kit has no small
// background, so a missing-picture trace shows exactly when the small one was asked for.
TEST_F(TrackLoaderTest, TheSmallBackgroundIsForWindowsUpTo1024By768) {
  struct Case {
    float width, height;
    const char* picture;
  };
  window(1024, 768);
  for (const Case& c : {Case{1024, 768, "track_preloader_bg_1024.png"}, Case{1025, 768, "track_preloader_bg.png"},
                        Case{1024, 769, "track_preloader_bg.png"}}) {
    SCOPED_TRACE(c.picture);
    // Each case starts from an empty missing-picture trace.
    MissingPictureTrace::shared() = MissingPictureTrace();
    director->setWinSize(CCSize(c.width, c.height));
    CCScene* screen = createTrackLoaderScene(false, kLoadRun);
    auto* loader = dynamic_cast<TrackLoader*>(screen->getChildByTag(101));
    ASSERT_NE(loader, nullptr);
    EXPECT_FLOAT_EQ(loader->getScaleX(), c.width / 2048);
    EXPECT_FLOAT_EQ(loader->getScaleY(), c.height / 1536);
    const bool small = std::string(c.picture) == "track_preloader_bg_1024.png";
    EXPECT_EQ(traced("missing picture: track_preloader_bg_1024.png"), small)
        << "the kit has no small background: asked for exactly when chosen";
    host().output.clear();
  }
}

// At the harness's 16 ms frames, 30 frames stay under kRunDelay's 0.5 s even after one frame to
// start the clock; 6 more (35 × 16 = 560 ms) pass it.
TEST_F(TrackLoaderTest, ARunIsBuiltHalfASecondAfterTheLoaderAndFadedTo) {
  window(1024, 768);
  run(createTrackLoaderScene(true, kLoadRun));
  frames(30);
  EXPECT_EQ(Scene::current, nullptr) << "not before 0.5 s";
  frames(6);
  Scene* scene = shownLayer<Scene>();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(Scene::current, scene);
  // The run scene may already be in its transition, or the fade may still be pending in the
  // director.
  EXPECT_TRUE(transitioning() || dynamic_cast<CCTransitionScene*>(CCDirectorTestAccess::getNextScene(*director)));
  // The marker is logged only by purgeUnused, so finding it shows that purge = true was honoured
  // on entry.
  EXPECT_NE(host().allOutput().find("LEFT:!!!"), std::string::npos) << "purged on entry";
  settle();
}

// The selection kit and location 0 give the location screen its data. Three frames reach
// menuStep's fade in each mode, and settling lets each fade finish before the next loader replaces
// the screen.
TEST_F(TrackLoaderTest, EachMenuModeLeadsToItsScreen) {
  screenkit::writeSelectionKit();
  SelectionMemory::instance()->currentLocation = 0;
  window(1024, 768);
  director->runWithScene(createTrackLoaderScene(false, kLoadLocations));
  frames(3);
  EXPECT_NE(shownLayer<TrackScene>(), nullptr);
  settle();
  director->replaceScene(createTrackLoaderScene(false, kLoadTrackSelection));
  frames(3);
  EXPECT_NE(shownLayer<Select_trackScene>(), nullptr);
  settle();
  director->replaceScene(createTrackLoaderScene(false, kLoadMainMenu));
  frames(3);
  EXPECT_NE(shownLayer<MainScene>(), nullptr);
  settle();
}

class TrackTimerTest : public TrackLoaderTest {
 protected:
  // A run of an empty track, past its fade-in, paused into the pause
  // layer.
  void SetUp() override {
    TrackLoaderTest::SetUp();
    window(1024, 768);
    // An empty-track run. Sixty frames take it past its fade-in, and pauseButton(nullptr) acts as
    // a press that brings up the pause layer.
    run(Scene::create());
    scene = Scene::running();
    timer = scene->timer();
    frames(60);
    ASSERT_FALSE(scene->isPaused());
    scene->pauseButton(nullptr);
    ASSERT_TRUE(scene->pauseLayer()->isVisible());
  }
  // The count's text while the label exists and is visible, otherwise "", so a hidden count reads
  // as empty.
  std::string shown() const {
    return timer->countLabel() && timer->countLabel()->isVisible() ? timer->countLabel()->getString() : "";
  }

  Scene* scene = nullptr;
  TrackTimer* timer = nullptr;
};

TEST_F(TrackTimerTest, TheHeadlineStandsAboveTheCountInTheWindowsMiddle) {
  ASSERT_NE(timer->headline(), nullptr);
  ASSERT_NE(timer->countLabel(), nullptr);
  // In the 1024×768 window the centre is (512, 384); the headline stands 400 above the count.
  EXPECT_EQ(timer->headline()->getPosition(), CCPoint(512, 384 + 400));
  EXPECT_EQ(timer->countLabel()->getPosition(), CCPoint(512, 384));
  EXPECT_FLOAT_EQ(timer->headline()->getFontSize(), 160);
  EXPECT_FLOAT_EQ(timer->countLabel()->getFontSize(), 600);
}

TEST_F(TrackTimerTest, CountsThreeTwoOneEveryHalfSecondThenTheRunGoesOn) {
  EXPECT_EQ(shown(), "") << "hidden until started";
  // Resuming with true starts the count instead of the run, and the scene stays paused until the
  // count ends.
  scene->resumeFromPause(true);
  EXPECT_EQ(shown(), "3 ");
  EXPECT_TRUE(timer->headline()->isVisible());
  EXPECT_FALSE(scene->pauseLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused()) << "still, during the count";
  // A scheduled tick waits one frame to start its clock, then fires once
  // 0.5 s have passed: 32 frames of the harness's 16 ms.
  frames(32);
  EXPECT_EQ(shown(), "3 ");
  frames(1);
  EXPECT_EQ(shown(), "2 ");
  frames(31);
  EXPECT_EQ(shown(), "2 ");
  frames(1);
  EXPECT_EQ(shown(), "1 ");
  EXPECT_TRUE(scene->isPaused());
  // Cleared so the following check sees only the mixer calls made when the count ends.
  qkfake::mixer().calls.clear();
  frames(32);
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(timer->headline()->isVisible());
  EXPECT_FALSE(scene->isPaused()) << "pressed as a key does: the run goes on";
  EXPECT_TRUE(scene->isPauseButtonVisible());
  EXPECT_EQ(qkfake::mixer().calls, (Texts{"resumeAll", "resumeAll"})) << "the pause layer hidden again, the count";
  // Sixty frames later the counter has moved by exactly 60, so the run ticks on every frame again.
  const int32_t counted = scene->frameCounter();
  frames(60);
  EXPECT_FALSE(scene->isPaused()) << "pressed once";
  EXPECT_EQ(scene->frameCounter(), counted + 60);
}

// One tick passes with the application running, then it is paused. The next two ticks leave the
// run in the pause layer with the count hidden, and start() begins again at 3.
TEST_F(TrackTimerTest, BackFromTheBackgroundTheRunWaitsInThePauseLayer) {
  scene->resumeFromPause(true);
  timer->tick(0.5f);
  MainGame::instance()->setApplicationPaused(true);
  timer->tick(0.5f);
  timer->tick(0.5f);
  EXPECT_TRUE(scene->pauseLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused());
  EXPECT_EQ(shown(), "");
  timer->start();
  EXPECT_EQ(shown(), "3 ") << "a new count starts at 3";
}

}  // namespace
