// The application loop on the fake host's clock: the passes, the frame
// pacing, the per-pass host work, the end of a run after a quit request,
// and the language and platform tables.
#include <string>
#include <vector>

#include "module/engine/gl/gl_layer.h"
#include "module/framework/input/cc_accelerometer.h"
#include "module/framework/test/acceleration_recorder.h"
#include "module/framework/test/cc_application_access.h"
#include "module/framework/test/director_fixture.h"

namespace scene2d {
namespace {

// Runs each test on a 32 by 32 Mesa surface. The default launch gives the director the shared
// view, a 1/60 s frame (16 ms after truncation) and a recording scene named A.
class ApplicationTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    ASSERT_TRUE(startMesa(32, 32));
    application.launch = [this] {
      CCDirector* director = CCDirector::shared();
      director->setOpenGLView(CCEGLView::shared());
      director->setAnimationInterval(1.0 / 60);
      scene = new RecordingScene(&log, "A");
      scene->autorelease();
      director->runWithScene(scene);
      return true;
    };
  }

  // The number of the loop's passes so far: each updates the keyboard once.
  int passes() const { return qkfake::FakeApp::get().keyboardUpdates; }

  Log log;
  TestApplication application{&log};
  RecordingScene* scene = nullptr;
};

TEST_F(ApplicationTest, AFrameTimeIsWholeMilliseconds) {
  const struct {
    double seconds;
    int64_t ms;
  } cases[] = {{1.0 / 60, 16}, {1.0 / 30, 33}, {0.0209, 20}, {0.5, 500}, {0.0, 0}};
  for (const auto& c : cases) {
    application.setAnimationInterval(c.seconds);
    EXPECT_EQ(CCApplicationTestAccess::getAnimationIntervalMs(application), c.ms) << c.seconds;
  }
}

TEST_F(ApplicationTest, TheApplicationIsTheProcesssOwnWhileItExists) {
  EXPECT_EQ(CCApplication::shared(), &application);
  EXPECT_EQ(CCApplication::instance(), &application);
  {
    // Constructing another application takes over the shared pointer. Its destructor then clears
    // it, so none is shared even though the fixture's application still exists.
    TestApplication other(&log);
    EXPECT_EQ(CCApplication::shared(), &other);
  }
  EXPECT_EQ(CCApplication::shared(), nullptr);
}

TEST_F(ApplicationTest, AFailedLaunchEndsTheRunAtOnce) {
  application.launch = [] { return false; };
  EXPECT_EQ(application.run(), 0);
  // No pass ran, and the pause callback was never registered.
  EXPECT_TRUE(app().yields.empty());
  EXPECT_EQ(gl().registrations(gl().deviceEvents, 0), 0);
}

TEST_F(ApplicationTest, AfterAQuitRequestOneMorePassEndsTheDirectorAndTheNextEndsTheLoop) {
  // The quit is set during pass 3's wait. Pass 4 ends the director and waits its 16 ms, and pass 5
  // finds a director without a view, so the run ends after five keyboard and pointer updates.
  app().atYield([this] { app().quitRequested = true; }, 40);
  int passesAtQuit = 0;
  app().atYield([&] { passesAtQuit = passes(); }, 40);
  EXPECT_EQ(application.run(), -1);

  EXPECT_EQ(passesAtQuit, 3);
  EXPECT_EQ(passes(), 5);
  EXPECT_EQ(app().pointerUpdates, 5);
  // Each pass yields 0 first, then the rest of its 16 ms.
  EXPECT_EQ(app().yields, (std::vector<int32_t>{0, 16, 0, 16, 0, 16, 0, 16, 0}));
  // Scene A draws in passes 1 to 3 only; pass 4's end runs its exit and cleanup.
  EXPECT_EQ(log, (Log{"launch", "A.enter", "A.enterDone", "A.draw", "A.draw", "A.draw", "A.exitStart", "A.exit",
                      "A.cleanup", "A gone"}));
  // The director's purge ended the view, which asked to quit once more.
  EXPECT_EQ(app().quitRequests, 1);
  // Ending the run deletes the director and, through its purge, the view and the GL layer. It
  // leaves no pointer, keyboard or device registrations.
  EXPECT_EQ(CCDirector::sharedIfAny(), nullptr);
  EXPECT_EQ(CCEGLView::sharedIfAny(), nullptr);
  EXPECT_FALSE(QkGLIsInitialised());
  EXPECT_TRUE(app().pointer.empty());
  EXPECT_TRUE(host().keyboard.empty());
  EXPECT_EQ(gl().registrations(gl().deviceEvents, 0), 0);
  EXPECT_EQ(gl().registrations(gl().deviceEvents, 1), 0);
}

TEST_F(ApplicationTest, APassLongerThanTheFrameTimeIsFollowedAtOnce) {
  application.launch = [this, launch = application.launch] {
    launch();
    scene->onDraw = [this] {
      // Advancing the fake clock while drawing makes pass 2 last 20 ms, which is longer than the
      // 16 ms frame.
      if (passes() == 2) host().nowMs += 20;
    };
    return true;
  };
  app().atYield([this] { app().quitRequested = true; }, 40);
  application.run();
  // Pass 2 took 20 ms: no wait after it.
  EXPECT_EQ(app().yields, (std::vector<int32_t>{0, 16, 0, 0, 16, 0, 16, 0}));
}

TEST_F(ApplicationTest, PauseAndResumeReachTheApplicationInsideTheYield) {
  // The device events fire inside a yield, after run() has registered the callbacks, so the two
  // moves are logged right after the launch.
  app().atYield([this] {
    app().device(0);
    app().device(1);
    app().quitRequested = true;
  });
  application.run();
  EXPECT_EQ(Log(log.begin(), log.begin() + 3), (Log{"launch", "background", "foreground"}));
}

int g_steamPumps = 0;
// Counts each call of the pump.
int32_t steamRunCallbacks() {
  ++g_steamPumps;
  return 0;
}

TEST_F(ApplicationTest, WithoutTheSteamExtensionNothingIsPumped) {
  g_steamPumps = 0;
  app().atYield([this] { app().quitRequested = true; }, 20);
  application.run();
  EXPECT_EQ(g_steamPumps, 0);
  // Without the extension registered, the probe fails on every pass, so the counter stays 0 across
  // all four passes.
  EXPECT_EQ(passes(), 4);
}

TEST_F(ApplicationTest, TheSteamPumpRunsOnceAPass) {
  g_steamPumps = 0;
  std::vector<void*> steam(10, nullptr);
  // The pump sits in entry 2 of the extension's table; with it registered, each of the four passes
  // calls it once.
  steam[2] = reinterpret_cast<void*>(steamRunCallbacks);
  host().registerExtension("HalvikSteam", steam);
  app().atYield([this] { app().quitRequested = true; }, 20);
  application.run();
  EXPECT_EQ(passes(), 4);
  EXPECT_EQ(g_steamPumps, 4);
}

TEST_F(ApplicationTest, EveryPassFeedsTheReadingsToTheDirectorsAccelerometer) {
  AccelerationRecorder tilt;
  application.launch = [&, launch = application.launch] {
    launch();
    CCDirector::shared()->getAccelerometer()->setDelegate(&tilt);
    return true;
  };
  // Raw readings of 100, -200 and -1000 reach the delegate as 0.1, -0.2 and -1.0, and the second
  // pass's 16 ms clock arrives as 0.016 s.
  app().accelerometerX = 100;
  app().accelerometerY = -200;
  app().accelerometerZ = -1000;
  app().atYield([this] { app().quitRequested = true; }, 20);
  application.run();
  // Z, Y, X each pass; the last pass's director is a new one, without the
  // delegate.
  const std::string reads(app().accelerometerReads.begin(), app().accelerometerReads.end());
  EXPECT_EQ(reads, "ZYXZYXZYXZYX");
  ASSERT_EQ(tilt.samples.size(), 3u);
  EXPECT_DOUBLE_EQ(tilt.samples[1].x, 0.1);
  EXPECT_DOUBLE_EQ(tilt.samples[1].y, -0.2);
  EXPECT_DOUBLE_EQ(tilt.samples[1].z, -1.0);
  EXPECT_DOUBLE_EQ(tilt.samples[1].timestamp, 0.016);
}

TEST_F(ApplicationTest, HostLanguagesAndPlatformsMapToTheFrameworksCodes) {
  // Host numbers not in the table, such as 0, 1, 6, 21, 27 and -1, give 0 (English); both 24 and
  // 25 give Chinese.
  const std::pair<int32_t, int32_t> languages[] = {{0, 0},  {1, 0},  {2, 2},  {3, 4},  {4, 5},  {5, 3},  {6, 0},
                                                   {13, 9}, {16, 6}, {21, 0}, {23, 8}, {24, 1}, {25, 1}, {26, 7},
                                                   {27, 0}, {-1, 0}};
  for (const auto& [host, code] : languages) {
    this->host().deviceInts[QVO_DEVICE_PROP_LANGUAGE] = host;
    EXPECT_EQ(application.getCurrentLanguage(), code) << "language " << host;
  }
  // Only 5, 13, 14, 19 and 24 are listed; 0, 3 and 25 give 0.
  const std::pair<int32_t, int32_t> platforms[] = {{0, 0},  {3, 0},  {5, 1},  {13, 2},
                                                   {14, 4}, {19, 3}, {24, 6}, {25, 0}};
  for (const auto& [host, code] : platforms) {
    this->host().deviceInts[QVO_DEVICE_PROP_OS] = host;
    EXPECT_EQ(application.getTargetPlatform(), code) << "platform " << host;
  }
}

}  // namespace
}  // namespace scene2d
