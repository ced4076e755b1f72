// The application delegate on the fake host with a fake window extension
// and a fake Windows-API extension: the launch's choice of resolution, the
// moves to the background and back, the callbacks, and the exit clean-up.
#include "module/game/app/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/fake_host_sound.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/world/arbiter/main_game.h"

namespace {

using Texts = std::vector<std::string>;

// What the fake extensions were asked and answer.
struct Fakes {
  // Every fake call records one text here, in call order, and the tests compare the whole list.
  Texts calls;
  // Answered by windowModes in this order; index 0 is the mode an unmatched size ends on.
  std::vector<qvoDisplayMode> modes;
  int32_t windowWidth = 0, windowHeight = 0;          // Windows-API 5, 6
  int32_t fullscreenWidth = 0, fullscreenHeight = 0;  // 7, 8
  int32_t fallbackWidth = 1024, fallbackHeight = 768; // 9, 10
  // Filled by the registration fakes, so a test can fire the callbacks by hand.
  qvoCallback focusLost = nullptr, focusGained = nullptr, overlay = nullptr;
};
// A single global, because the fakes are plain functions with no user data; SetUp resets it.
Fakes g;

void note(const std::string& call) { g.calls.push_back(call); }
std::string size(const char* name, int32_t w, int32_t h) {
  return std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h);
}

int32_t windowRegister(int32_t id, qvoCallback function, void*) {
  (id == 2 ? g.focusLost : g.focusGained) = function;
  return 0;
}
int32_t windowModes(qvoDisplayMode* modes, int32_t* count) {
  // The query form: with no buffer, only the count is written.
  if (!modes) {
    *count = int32_t(g.modes.size());
    return 0;
  }
  // Copies at most the requested count and at most as many modes as exist.
  for (int32_t i = 0; i < *count && size_t(i) < g.modes.size(); ++i) modes[i] = g.modes[size_t(i)];
  return 0;
}
int32_t windowFullscreen(const qvoDisplayMode* mode) {
  note(size("fullscreen", mode->width, mode->height));
  return 0;
}
int32_t windowSize(int32_t w, int32_t h) {
  note(size("window", w, h));
  return 0;
}

// Fills the Windows-API slots whose answers no test reads.
int32_t winNothing() { return 0; }
int32_t winStore(int32_t w, int32_t h, int32_t flag) {
  note(size("store", w, h) + " " + std::to_string(flag));
  return 0;
}
int32_t win5() { return g.windowWidth; }
int32_t win6() { return g.windowHeight; }
int32_t win7() { return g.fullscreenWidth; }
int32_t win8() { return g.fullscreenHeight; }
int32_t win9() { return g.fallbackWidth; }
int32_t win10() { return g.fallbackHeight; }
// Recorded as "centre"; a windowed launch is expected to end with it.
int32_t win11() {
  note("centre");
  return 0;
}
int32_t win12(int32_t flag) {
  note("minimise " + std::to_string(flag));
  return 0;
}

int32_t steamInit() {
  note("steam init");
  return 1;  // refused: the overlay callback is registered all the same
}
// The texts of a run ask for Steam's language: none.
int32_t steamNoLanguage() { return -1; }
int32_t steamTerminate() {
  note("steam terminate");
  return 0;
}
int32_t steamRegister(int32_t id, qvoCallback function) {
  // Only id 0, the overlay, is kept; every registration is still recorded.
  if (id == 0) g.overlay = function;
  note("steam register " + std::to_string(id));
  return 0;
}

template <typename F>
void* fn(F f) {
  // The extension tables hold untyped pointers, so each fake is cast to void*.
  return reinterpret_cast<void*>(f);
}

class AppDelegateTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g = Fakes{};
    // Four modes; 800x600 comes first, so it is the choice for an accepted size with no match.
    g.modes = {{800, 600, 32, 60, 0}, {1024, 768, 32, 60, 0}, {640, 480, 32, 60, 0}, {2048, 1536, 32, 60, 0}};
    // The static outlives each test and is cleared here so one launch cannot leak its mode into
    // the next.
    AppDelegate::fullscreenDisplayMode = {};
    MainGame::instance()->reset();
    MainGame::instance()->setApplicationPaused(false);
    MainGame::instance()->setInputActive(false);
    window(640, 480);
  }
  void TearDown() override {
    endRun();
    ScreenTest::TearDown();
  }
  // A new application, which registers with the extensions present now.
  AppDelegate& renew() {
    // Replaces the harness's current application, so the new one probes the extensions registered
    // by now.
    delete appDelegate;
    appDelegate = new AppDelegate;
    return *appDelegate;
  }

  void withWindowExtensions() {
    host().registerExtension("qvoWindow", {nullptr, nullptr, fn(windowRegister), nullptr, nullptr, nullptr,
                                           fn(windowModes), nullptr, fn(windowFullscreen), fn(windowSize), nullptr,
                                           nullptr, nullptr, nullptr});
    host().registerExtension("qvoWinAPI", {fn(winNothing), fn(winNothing), fn(winNothing), fn(winNothing),
                                           fn(winStore), fn(win5), fn(win6), fn(win7), fn(win8), fn(win9),
                                           fn(win10), fn(win11), fn(win12)});
    QkExtResetAll();  // the harness's application probed before they existed
  }
  void withSteam() {
    host().registerExtension("HalvikSteam", {fn(steamInit), fn(steamTerminate), nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, fn(steamNoLanguage), fn(steamRegister)});
    QkExtResetAll();
  }
  void fullscreen(bool on) { host().setSetting("MySettings", "isFullscreen", on ? "1" : "0"); }

  AppDelegate& launch() {
    AppDelegate& delegate = renew();
    // Clears the record made by the construction, so only the launch's calls are compared.
    g.calls.clear();
    EXPECT_TRUE(delegate.applicationDidFinishLaunching());
    return delegate;
  }
  // A run in a gameplay scene of an empty track, paused or not, its pause
  // button shown or not.
  Scene& run(bool paused = false, bool buttonVisible = true) {
    screen_ = Scene::create();
    // Retained so the scene outlives scene changes until endRun releases it.
    screen_->retain();
    // The gameplay scene as Scene::running reports it, which the delegate's code also reaches.
    scene_ = Scene::running();
    scene_->setPaused(paused);
    SceneTestAccess::pauseButtonItem(*scene_)->setVisible(buttonVisible);
    // With input active, a move to the background presses the pause button.
    MainGame::instance()->setInputActive(true);
    return *scene_;
  }
  void endRun() {
    if (screen_) {
      // As the director's scene change does: the scene's timers let go.
      screen_->removeAllChildrenCleanup(true);
      screen_->release();
    }
    screen_ = nullptr;
    scene_ = nullptr;
  }
  Texts logged(const Texts& wanted) {
    // Keeps every log line equal to one of the wanted texts, in log order and with repeats, so a
    // count measures how often each was logged.
    Texts found;
    for (const std::string& line : gameLogLines())
      for (const std::string& w : wanted)
        if (line == w) found.push_back(line);
    return found;
  }

  scene2d::CCScene* screen_ = nullptr;
  Scene* scene_ = nullptr;
};

// ---- the launch ----

struct FullscreenCase {
  int32_t storedWidth, storedHeight;
  qvoDisplayMode expected;
  Texts calls;
};

class FullscreenLaunch : public AppDelegateTest, public testing::WithParamInterface<FullscreenCase> {};

TEST_P(FullscreenLaunch, ChoosesTheStoredSizeInRangeElseTheFallbackAndAListedMode) {
  const FullscreenCase& c = GetParam();
  withWindowExtensions();
  fullscreen(true);
  g.fullscreenWidth = c.storedWidth;
  g.fullscreenHeight = c.storedHeight;
  launch();
  EXPECT_EQ(g.calls, c.calls);
  EXPECT_EQ(AppDelegate::fullscreenDisplayMode.width, c.expected.width);
  EXPECT_EQ(AppDelegate::fullscreenDisplayMode.height, c.expected.height);
  const scene2d::CCSize& view = scene2d::CCEGLView::shared()->getFrameSize();
  EXPECT_EQ(view.width, float(c.expected.width));
  EXPECT_EQ(view.height, float(c.expected.height));
  // After one frame, the running screen is checked.
  frame();
  EXPECT_NE(screen<Preloader>(), nullptr) << "the first scene is the preloader";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FullscreenLaunch,
    testing::Values(
        FullscreenCase{639, 480, {1024, 768}, {"store 1024x768 1", "window 1024x768", "fullscreen 1024x768"}},
        FullscreenCase{2049, 1536, {1024, 768}, {"store 1024x768 1", "window 1024x768", "fullscreen 1024x768"}},
        FullscreenCase{640, 481 - 1, {640, 480}, {"window 640x480", "fullscreen 640x480"}},
        FullscreenCase{2048, 1536, {2048, 1536}, {"window 2048x1536", "fullscreen 2048x1536"}},
        FullscreenCase{1280, 1024, {800, 600}, {"window 800x600", "fullscreen 800x600"}}));

TEST_F(AppDelegateTest, AWindowedLaunchTakesTheWindowSizeAndCentresTheWindow) {
  withWindowExtensions();
  withSteam();
  g.windowWidth = 1280;
  g.windowHeight = 1024;
  launch();
  // Steam starts and registers the overlay before the view is sized; the windowed set-up then
  // calls the centring slot.
  EXPECT_EQ(g.calls, (Texts{"steam init", "steam register 0", "window 1280x1024", "centre"}));
  EXPECT_NE(g.overlay, nullptr) << "registered although the start was refused";
  EXPECT_EQ(scene2d::CCEGLView::shared()->getDesignResolutionSize().width, 1280.0f);
  // A windowed launch leaves the zeroed mode from SetUp untouched.
  EXPECT_EQ(AppDelegate::fullscreenDisplayMode.width, 0) << "no mode chosen";
  EXPECT_EQ(scene2d::CCDirector::shared()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(AppDelegateTest, WithoutTheWindowExtensionNothingIsShown) {
  // With no window extension, no focus callback is registered, no view size is set and no scene
  // runs, yet the launch still answers true.
  launch();
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_EQ(g.focusLost, nullptr);
}

// ---- background and foreground ----

TEST_F(AppDelegateTest, TheBackgroundPausesARunningRunAndTheMusicAndTheForegroundResumesOnlyTheMusic) {
  struct Case {
    const char* what;
    bool paused, buttonVisible, inputActive;
    uint8_t music;
    bool fullscreen;
    Texts sceneCalls, audio, ext;
  };
  const Case cases[] = {
      // A pressed pause button shows the pause layer, which pauses the music
      // first.
      {"running, music on", false, true, true, 1, false, {"pauseButton 0"}, {"pause", "pause", "resume"}, {}},
      {"running, music off", false, true, true, 0, false, {"pauseButton 0"}, {"pause", "pause"}, {}},
      {"paused: not pressed again", true, true, true, 1, false, {}, {"pause", "resume"}, {}},
      {"no run in progress", false, true, false, 1, false, {}, {"pause", "resume"}, {}},
      {"full screen", false, true, true, 1, true, {"pauseButton 0"}, {"pause", "pause", "resume"},
       {"minimise 1", "fullscreen 0x0"}},
  };
  withWindowExtensions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fullscreen(c.fullscreen);
    AppDelegate& delegate = renew();
    Scene& scene = run(c.paused, c.buttonVisible);
    MainGame::instance()->setInputActive(c.inputActive);
    qkfake::audioPlayer() = {};
    qkfake::audioPlayer().playing = c.music;
    g.calls.clear();
    delegate.applicationDidEnterBackground();
    EXPECT_TRUE(MainGame::instance()->isApplicationPaused());
    // The scene is paused if it was paused already or if the case expects a press.
    EXPECT_EQ(scene.isPaused(), c.paused || !c.sceneCalls.empty()) << "the pause button pressed when called for";
    // The foreground sees silence; any resume comes only from the saved musicWasPlaying_.
    qkfake::audioPlayer().playing = 0;
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(MainGame::instance()->isApplicationPaused());
    EXPECT_EQ(qkfake::audioPlayer().calls, c.audio);
    EXPECT_EQ(g.calls, c.ext);
    endRun();
  }
  // Five cases each log the pause and the resume lines, and the one full-screen case adds the
  // minimise line: 5 * 2 + 1 = 11.
  EXPECT_EQ(logged({">>> application go Pause", ">>> minimise window", ">>> application resume"}).size(), 11u);
}

TEST_F(AppDelegateTest, FocusMovesTheApplicationOnlyOnceThePreloaderHasFinished) {
  withWindowExtensions();
  renew();
  ASSERT_NE(g.focusLost, nullptr);
  Scene& scene = run();
  // focusHandlingEnabled returns an assignable flag; while it is false, both callbacks only log.
  focusHandlingEnabled() = false;
  g.focusLost(nullptr, nullptr);
  g.focusGained(nullptr, nullptr);
  EXPECT_FALSE(MainGame::instance()->isApplicationPaused());
  EXPECT_FALSE(scene.isPaused());
  EXPECT_EQ(logged({">>> Lost focus", "gained focus", ">>> application go Pause"}),
            (Texts{">>> Lost focus", "gained focus"}));
  focusHandlingEnabled() = true;
  g.focusLost(nullptr, nullptr);
  EXPECT_TRUE(MainGame::instance()->isApplicationPaused());
  // The loss pauses the application and presses the run's pause button, which shows the pause
  // layer.
  EXPECT_TRUE(scene.isPaused()) << "windowed: the run pauses";
  EXPECT_TRUE(scene.pauseLayer()->isVisible());
  g.focusGained(nullptr, nullptr);
  EXPECT_FALSE(MainGame::instance()->isApplicationPaused());
  // Regaining focus clears only the application pause; the run waits on its pause layer.
  EXPECT_TRUE(scene.isPaused()) << "the run stays paused";
}

TEST_F(AppDelegateTest, TheSteamOverlayPausesOnlyARunWhosePauseButtonShows) {
  withWindowExtensions();
  withSteam();
  launch();
  ASSERT_NE(g.overlay, nullptr);
  // With no run, runningScene is null and the callback does nothing.
  g.overlay(nullptr, nullptr);  // no run
  Scene& hidden = run(false, false);
  g.overlay(nullptr, nullptr);
  EXPECT_FALSE(hidden.isPaused()) << "countdown, help prompt or run end";
  SceneTestAccess::pauseButtonItem(hidden)->setVisible(true);
  g.overlay(nullptr, nullptr);
  EXPECT_TRUE(hidden.isPaused());
  g.overlay(nullptr, nullptr);
  EXPECT_TRUE(hidden.isPaused()) << "already paused, not resumed";
}

TEST_F(AppDelegateTest, ASurfaceChangeSetsTheProjectionAgain) {
  renew();  // registered on the GL window
  // Fires the surface registered by the constructor; the marker text is logged once for the one
  // change.
  qkfake::FakeGL::get().fireSurfaceChanged(640, 480);
  EXPECT_EQ(logged({"!!!!!!!!!!!!!!!!"}).size(), 1u);
}

// ---- the end ----

TEST_F(AppDelegateTest, TheDestructorStopsSteamAndReleasesTheGamesSingletons) {
  withSteam();
  renew();
  // A menu choice set before the deletion, to show that destroyAll clears it.
  SelectionMemory::instance()->gadgetItem = "GADGET_FORCEBLASTER";
  g.calls.clear();
  delete appDelegate;
  appDelegate = nullptr;
  // Of the fakes, only Steam's terminate is called by the destructor.
  EXPECT_EQ(g.calls, Texts{"steam terminate"});
  EXPECT_EQ(SelectionMemory::instance()->gadgetItem, "") << "the menus' choices are forgotten";
  // Once deleted, instance answers null.
  EXPECT_EQ(AppDelegate::instance(), nullptr);
}

}  // namespace
