// The director: its scene stack and the enter, exit and clean-up calls the
// scenes get, its timing, the frame's order, the statistics, the
// projections and the purge at the end of a run.
#include <climits>
#include <string>
#include <vector>

#include "module/engine/gl/gl_layer.h"
#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_class_name_hash.h"
#include "module/framework/frame/cc_director_purge.h"
#include "module/framework/gl/cc_director_time.h"
#include "module/framework/frame/cc_display_link_director.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/test/cc_application_access.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_egl_view_protocol_access.h"
#include "module/framework/test/cc_notification_center_access.h"
#include "module/framework/test/cc_touch_dispatcher_access.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/geometry_printers.h"

namespace scene2d {
namespace {

using qkgl::GL_MODELVIEW;
using qkgl::GL_PROJECTION;

// A scene made the way the game makes them: autoreleased, so the frame's
// drain lets go of the caller's reference.
template <class Scene = RecordingScene>
Scene* scene(Log* log, const char* name) {
  // Autoreleased like the game's scenes: once the frame drains the pool, the director's stack
  // holds the only reference, so a scene leaving the stack logs "gone".
  auto* made = new Scene(log, name);
  made->autorelease();
  return made;
}

class DirectorLogic : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    // The director is made after the base fixture's set-up; every pass of these tests runs through
    // its main loop.
    noGL();
    director = CCDirector::shared();
  }

  // One pass of the main loop; what it logged.
  Log pass() {
    // Only what this one main-loop pass logged is returned.
    log.clear();
    CCDirector::shared()->mainLoop();
    return log;
  }

  CCDirector* director = nullptr;
  Log log;
};

TEST_F(DirectorLogic, TheClassHashIsTheHashOfTheRunTimeClassName) {
  // Pins the hash function itself on a fixed name.
  EXPECT_EQ(ccClassNameHash("CCDirector"), 0xf34ed0dau);
  // The hash comes from the run-time class name, not the declared one, so the concrete director
  // hashes as CCDisplayLinkDirector.
  EXPECT_EQ(director->classTypeHash(), ccClassNameHash("CCDisplayLinkDirector"));
}

TEST_F(DirectorLogic, OneDirectorUntilItIsDestroyedThenANewOne) {
  EXPECT_EQ(CCDirector::shared(), director);
  EXPECT_EQ(CCDirector::sharedIfAny(), director);
  // The values init gives; the touch dispatcher is enabled by init.
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  EXPECT_EQ(director->getWinSize(), CCSize(0, 0));
  EXPECT_TRUE(CCTouchDispatcherTestAccess::isDispatchEvents(*director->getTouchDispatcher()));
  // Destroying the director forgets it, so the next shared() makes and initialises a new one.
  delete director;
  EXPECT_EQ(CCDirector::sharedIfAny(), nullptr);
  EXPECT_NE(CCDirector::shared(), nullptr);
}

class StepLogger : public CCAction {
 public:
  explicit StepLogger(Log* log) : log_(log) {}
  // Never done, so the action manager keeps stepping it on every update until it is removed.
  bool isDone() const override { return false; }
  void step(float) override { log_->push_back("action step"); }

 private:
  Log* log_;
};

TEST_F(DirectorLogic, ActionsStepBeforeEveryOtherUpdate) {
  Probe* target = new Probe(&log, "target");
  Probe* early = new Probe(&log, "early");
  // Just above the lowest priority, yet the log shows it running after the action manager's
  // update, which init schedules at kCCPrioritySystem.
  director->getScheduler()->scheduleUpdateForTarget(early, INT32_MIN + 1, false);
  auto* action = new StepLogger(&log);
  director->getActionManager()->addAction(action, target, false);
  action->release();
  director->startAnimation();
  EXPECT_EQ(pass(), (Log{"action step", "early.update 0"}));
  // Actions and updates are removed before the probes are released, so no later pass steps a
  // released target.
  director->getActionManager()->removeAllActionsFromTarget(target);
  director->getScheduler()->unscheduleAll();
  target->release();
  early->release();
}

// ---- scenes ----

TEST_F(DirectorLogic, APushedSceneCoversTheRunningOneWhichComesBackWhenItIsPopped) {
  director->runWithScene(scene(&log, "A"));
  // The scene takes effect in the next frame: entered, entered-done, then drawn in the same pass.
  EXPECT_EQ(pass(), (Log{"A.enter", "A.enterDone", "A.draw"}));

  director->pushScene(scene(&log, "B"));
  EXPECT_FALSE(director->isSendCleanupToScene());
  // Pushing exits A without cleaning it up and leaves it on the stack below B: two scenes.
  EXPECT_EQ(pass(), (Log{"A.exitStart", "A.exit", "B.enter", "B.enterDone", "B.draw"}));
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 2u);

  director->popScene();
  // A pop sends clean-up: B exits, is cleaned up and, with the stack its last holder, is destroyed
  // before A enters again.
  EXPECT_TRUE(director->isSendCleanupToScene());
  EXPECT_EQ(pass(), (Log{"B.exitStart", "B.exit", "B.cleanup", "B gone", "A.enter", "A.enterDone", "A.draw"}));
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

TEST_F(DirectorLogic, AReplacedSceneIsCleanedUpAndLetGo) {
  director->runWithScene(scene(&log, "A"));
  pass();
  director->replaceScene(scene(&log, "C"));
  // The replaced scene is cleaned up and destroyed, and the stack still holds one scene.
  EXPECT_EQ(pass(), (Log{"A.exitStart", "A.exit", "A.cleanup", "A gone", "C.enter", "C.enterDone", "C.draw"}));
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

TEST_F(DirectorLogic, ScenesOnEitherSideOfATransitionGetNoCallsFromTheDirector) {
  RecordingScene* outgoing = scene(&log, "A");
  director->runWithScene(outgoing);
  pass();
  outgoing->retain();  // as the transition holds its outgoing scene
  director->replaceScene(scene<RecordingTransition>(&log, "T"));
  // The transition enters but A gets no exit call from the director.
  EXPECT_EQ(pass(), (Log{"T.enter", "T.enterDone", "T.draw"}));
  director->replaceScene(scene(&log, "B"));
  // With a transition outgoing, B is drawn without enter calls from the director; the transition
  // itself exits and goes.
  EXPECT_EQ(pass(), (Log{"T.exitStart", "T.exit", "T.cleanup", "T gone", "B.draw"}));
  log.clear();
  outgoing->release();
  // A lives on only through the retain that stands for the transition's hold.
  EXPECT_EQ(log, Log{"A gone"});
}

TEST_F(DirectorLogic, ReplacingOnAnEmptyStackRunsTheScene) {
  // With the animation started and nothing on the stack, replaceScene behaves as runWithScene.
  director->startAnimation();
  director->replaceScene(scene(&log, "A"));
  EXPECT_EQ(pass(), (Log{"A.enter", "A.enterDone", "A.draw"}));
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

TEST_F(DirectorLogic, PoppingTheLastSceneEndsTheDirectorAtTheNextPass) {
  Probe* probe = new Probe(&log, "P");
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
  // From here the scheduler's reference is the only one, so the purge's release of it logs "P
  // gone".
  probe->release();  // the scheduler holds it now
  director->runWithScene(scene(&log, "A"));
  pass();
  director->popScene();
  // The pop only requests the purge; it happens on the next pass.
  EXPECT_TRUE(CCDirectorTestAccess::isPurgeRequested(*director));
  // The purge lets go of the scheduler's targets before the last scene exits, is cleaned up and
  // goes.
  EXPECT_EQ(pass(), (Log{"P gone", "A.exitStart", "A.exit", "A.cleanup", "A gone"}));
  EXPECT_EQ(CCDirector::sharedIfAny(), nullptr);
}

TEST_F(DirectorLogic, ThePurgeCleansUpACoveredSceneSoItsEndlessActionLetsItGo) {
  RecordingScene* covered = scene(&log, "A");
  director->runWithScene(covered);
  pass();
  // The action manager holds a node with actions, and every node holds the
  // action manager: only a clean-up breaks that circle.
  auto* endless = new StepLogger(&log);
  covered->runAction(endless);
  endless->release();
  director->pushScene(scene(&log, "B"));
  pass();
  // end only sets the request; the following pass purges.
  director->end();
  const Log purged = pass();
  // B exits and is cleaned up; A, covered and already exited at the push, gets only its clean-up,
  // which ends its action and lets both scenes go.
  EXPECT_EQ(purged, (Log{"B.exitStart", "B.exit", "B.cleanup", "A.cleanup", "B gone", "A gone"}));
  EXPECT_EQ(CCDirector::sharedIfAny(), nullptr);
  // After the pool is drained, nothing the framework allocated remains.
  CCAutoreleaseStack::purge();
  EXPECT_EQ(frameworkBlocks(), 0u);
}

// ---- timing ----

TEST_F(DirectorLogic, AnIntervalSetWhileStoppedReachesTheApplicationAtTheNextStart) {
  TestApplication application(&log);
  director->runWithScene(scene(&log, "A"));
  // 1/60 s reaches the application as 16 ms and 1/30 s as 33 ms: 16.67 and 33.33 truncated.
  EXPECT_EQ(CCApplicationTestAccess::getAnimationIntervalMs(application), 16);
  director->setAnimationInterval(1.0 / 30);
  EXPECT_EQ(CCApplicationTestAccess::getAnimationIntervalMs(application), 33);
  director->stopAnimation();
  // While stopped the interval is stored but the application still runs at 33 ms.
  director->setAnimationInterval(0.05);
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.05);
  EXPECT_EQ(CCApplicationTestAccess::getAnimationIntervalMs(application), 33);
  director->startAnimation();
  // Starting again hands the stored 0.05 s on as 50 ms.
  EXPECT_EQ(CCApplicationTestAccess::getAnimationIntervalMs(application), 50);
}

TEST_F(DirectorLogic, WhileStoppedNoFrameIsDrawnAndNothingIsDrained) {
  director->runWithScene(scene(&log, "A"));
  pass();
  director->stopAnimation();
  (new Probe(&log, "P"))->autorelease();
  const size_t clears = gl().count("glClear");
  // A stopped pass draws nothing, clears nothing and leaves the pool undrained; the frame count
  // stays at the one frame drawn.
  EXPECT_EQ(pass(), Log{});
  EXPECT_EQ(gl().count("glClear"), int(clears));
  EXPECT_EQ(director->getTotalFrames(), 1u);
  director->startAnimation();
  // The frame drains the pool after drawing the scene.
  EXPECT_EQ(pass(), (Log{"A.draw", "P gone"}));
  EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorLogic, TheDeltaIsTheTimeSinceTheLastFrameAndNeverNegative) {
  host().utcMs = 5000;
  director->startAnimation();
  const struct {
    int64_t utcMs;
    float delta;
  } frames[] = {{5250, 0.25f}, {5250, 0.0f}, {4000, 0.0f}, {4100, 0.1f}, {6100, 2.0f}};
  for (const auto& frame : frames) {
    host().utcMs = frame.utcMs;
    director->drawFrame();
    EXPECT_FLOAT_EQ(CCDirectorTestAccess::getDeltaTime(*director), frame.delta) << frame.utcMs;
  }
}

TEST_F(DirectorLogic, TheProgramsTimeIsFramesTimesTheInterval) {
  delete director;
  // No director, no frames: the time is 0.
  EXPECT_EQ(ccDirectorAnimationTime(), 0.0);
  director = CCDirector::shared();
  director->setAnimationInterval(0.5);
  for (int i = 0; i < 3; ++i) director->drawFrame();
  // Three frames × 0.5 s = 1.5 s.
  EXPECT_DOUBLE_EQ(ccDirectorAnimationTime(), 1.5);
}

// ---- statistics ----

TEST_F(DirectorLogic, StatisticsAreFormattedAtMostEveryHalfSecond) {
  useRecordingLabels(&log);
  director->setWinSize(CCSize(480, 320));
  director->createStatsLabels();
  director->setDisplayStats(true);
  RecordingScene* a = scene(&log, "A");
  // Seven draw calls per frame, which the statistics report and then reset to 0.
  a->onDraw = [] { ccDrawCallCounter += 7; };
  host().utcMs = 0;
  director->runWithScene(a);
  std::vector<Log> frames;
  for (int i = 1; i <= 6; ++i) {
    // 200 ms per frame: the deltas add to 0.2, 0.4, 0.6 s, so the texts are formatted at the third
    // frame, then the sum starts again and reaches 0.6 at the sixth.
    host().utcMs = 200 * i;
    frames.push_back(pass());
    EXPECT_EQ(ccDrawCallCounter, 0u) << "frame " << i;
  }
  const Log quiet = {"A.draw", "fps.draw"};
  // 3 frames in 0.6 s is "5.0"; the clock does not move inside a frame, so seconds per frame is
  // "0.000"; the calls are padded to four columns.
  const Log texts = {"A.draw", "spf \"0.000\"", "fps \"5.0\"", "calls \"   7\"", "fps.draw"};
  EXPECT_EQ(frames[0], (Log{"A.enter", "A.enterDone", "A.draw", "fps.draw"}));
  EXPECT_EQ(frames[1], quiet);
  EXPECT_EQ(frames[2], texts);
  EXPECT_EQ(frames[3], quiet);
  EXPECT_EQ(frames[4], quiet);
  EXPECT_EQ(frames[5], texts);
  EXPECT_FLOAT_EQ(CCDirectorTestAccess::getFrameRate(*director), 5.0f);
}

TEST_F(DirectorLogic, AClockJumpInsideAFrameIsCutToTheTextBuffer) {
  useRecordingLabels(&log);
  director->createStatsLabels();
  director->setDisplayStats(true);
  RecordingScene* a = scene(&log, "A");
  int draws = 0;
  a->onDraw = [&] {
    // The jump lands inside the second frame's draw, so that frame's own measured length is
    // 200,000 s.
    if (++draws == 2) host().utcMs += 200000000;  // 200,000 s pass while the frame draws
  };
  host().utcMs = 0;
  director->runWithScene(a);
  host().utcMs = 100;
  pass();
  host().utcMs += 100;
  pass();
  EXPECT_FLOAT_EQ(CCDirectorTestAccess::getSecondsPerFrame(*director), 200000.0f);
  host().utcMs += 100;
  // The third pass brings the sum past 0.5 s; 3 frames over about 200,000 s is "0.0", and
  // "200000.00" is nine characters, which with the terminator fill the ten-byte statsText_.
  EXPECT_EQ(pass(), (Log{"A.draw", "spf \"200000.00\"", "fps \"0.0\"", "calls \"   0\"", "fps.draw"}));
}

TEST_F(DirectorLogic, WithoutLabelsStatisticsDrawNothingAndStillResetTheCounter) {
  director->setWinSize(CCSize(1024, 768));
  // No label maker has been set up, so no labels are made.
  director->createStatsLabels();
  EXPECT_EQ(CCDirectorTestAccess::getFPSLabel(*director), nullptr);
  director->setDisplayStats(true);
  director->runWithScene(scene(&log, "A"));
  for (int i = 1; i <= 4; ++i) {
    ccDrawCallCounter = 3;
    host().utcMs += 300;
    pass();
    // The counter is reset each frame even with no labels to show it.
    EXPECT_EQ(ccDrawCallCounter, 0u);
  }
}

TEST_F(DirectorLogic, LabelsFormAColumnAtTheLowerLeftSizedByTheWindow) {
  std::vector<float> sizes;
  useRecordingLabels(&log, &sizes);
  const struct {
    CCSize window;
    float size;
  } windows[] = {{{1024, 768}, 57}, {{480, 320}, 24}, {{320, 480}, 24}, {{2048, 1536}, 115}};
  for (const auto& w : windows) {
    sizes.clear();
    director->setWinSize(w.window);
    director->createStatsLabels();
    EXPECT_EQ(sizes, (std::vector<float>{w.size, w.size, w.size})) << w.window.width;
  }
  // Each label 40 x 10: centred on x 20, rows a label's height apart.
  EXPECT_EQ(CCDirectorTestAccess::getDrawCallsLabel(*director)->getPosition(), CCPoint(20, 25));
  EXPECT_EQ(CCDirectorTestAccess::getSPFLabel(*director)->getPosition(), CCPoint(20, 15));
  EXPECT_EQ(CCDirectorTestAccess::getFPSLabel(*director)->getPosition(), CCPoint(20, 5));
  EXPECT_TRUE(CCDirectorTestAccess::getFPSLabel(*director)->isVisible());
  // Only the frame-rate label starts visible.
  EXPECT_FALSE(CCDirectorTestAccess::getSPFLabel(*director)->isVisible());
  EXPECT_FALSE(CCDirectorTestAccess::getDrawCallsLabel(*director)->isVisible());
}

TEST_F(DirectorLogic, MakingTheLabelsAgainLetsGoOfTheOldOnesAndTheResolvedPaths) {
  host().files["a.png"] = {"png"};
  CCFileUtils* files = CCFileUtils::shared();
  files->fullPathForFilename("a.png");
  // With no labels to release, the resolved path stays known: still one existence check.
  director->createStatsLabels();  // no labels to let go of
  files->fullPathForFilename("a.png");
  EXPECT_EQ(host().existenceChecks["a.png"], 1);

  useRecordingLabels(&log);
  director->createStatsLabels();
  // Popping the pool drops the autoreleased references, so remaking the labels destroys the old
  // ones.
  CCAutoreleaseStack::shared()->pop();  // the director's references are the only ones
  log.clear();
  director->createStatsLabels();
  EXPECT_EQ(log, (Log{"fps gone", "spf gone", "calls gone", "bitmap font Fonts/fps_font.fnt", "true type Arial",
                      "true type Arial"}));
  files->fullPathForFilename("a.png");
  // Remaking the labels forgot the resolved path, so it is checked on the host again.
  EXPECT_EQ(host().existenceChecks["a.png"], 2);
  // The shared file utilities this test made are dropped.
  CCFileUtils::purgeShared();
}

// ---- projections and coordinates ----

ccMat4 matrixOf(qkgl::GLenum mode) {
  ccMat4 m;
  // The matrix currently on the stack of that mode.
  ccGLGetMatrix(mode, &m);
  return m;
}

TEST_F(DirectorLogic, TwoDimensionsAreAnOrthographicBoxOfTheWindow) {
  director->setWinSize(CCSize(1024, 768));
  director->setProjection(kCCDirectorProjection2D);
  const ccMat4 p = matrixOf(GL_PROJECTION);
  // An orthographic box of the window: x 2/1024, y 2/768, z −1/1024, so a depth range 2048 wide.
  EXPECT_FLOAT_EQ(p.mat[0], 2.0f / 1024);
  EXPECT_FLOAT_EQ(p.mat[5], 2.0f / 768);
  EXPECT_FLOAT_EQ(p.mat[10], -1.0f / 1024);
  // Translations of −1 put the window's origin at the lower left of clip space.
  EXPECT_FLOAT_EQ(p.mat[12], -1.0f);
  EXPECT_FLOAT_EQ(p.mat[13], -1.0f);
  const ccMat4 m = matrixOf(GL_MODELVIEW);
  // The model-view is the identity: 1 only at indices 0, 5, 10 and 15.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.mat[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection2D);
}

TEST_F(DirectorLogic, ThreeDimensionsPutTheEyeAtTheHeightOver1_1566) {
  director->setWinSize(CCSize(1024, 768));
  director->setProjection(kCCDirectorProjection3D);
  // Near 0.1, far twice the eye's distance: as far as 32-bit numbers can
  // tell the far plane apart.
  const double nearZ = 0.1, farZ = 1328.03;
  const ccMat4 p = matrixOf(GL_PROJECTION);
  EXPECT_NEAR(p.mat[10], -(farZ + nearZ) / (farZ - nearZ), 3e-7);
  EXPECT_NEAR(p.mat[14], -2 * farZ * nearZ / (farZ - nearZ), 1e-7);
  EXPECT_NEAR(p.mat[5] / p.mat[0], 1024.0f / 768, 1e-5f);  // the aspect
  // 1/tan 30° ≈ 1.7320508: a field of view 60° high.
  EXPECT_NEAR(p.mat[5], 1.7320508f, 1e-4f);                // 60 degrees high
  const ccMat4 m = matrixOf(GL_MODELVIEW);
  // The eye looks down at the window's centre, 512 and 384, from 768 / 1.1566 ≈ 664.015; the far
  // plane is twice that, 1328.03.
  EXPECT_NEAR(m.mat[12], -512.0f, 1e-3f);
  EXPECT_NEAR(m.mat[13], -384.0f, 1e-3f);
  EXPECT_NEAR(m.mat[14], -664.015f, 1e-3f);
}

TEST_F(DirectorLogic, OtherKindsChangeNoMatrix) {
  director->setWinSize(CCSize(1024, 768));
  director->setProjection(kCCDirectorProjection2D);
  const ccMat4 before = matrixOf(GL_PROJECTION);
  // The custom kind, with no delegate set, and the unknown 7 both leave the matrices as they were,
  // yet the kind is stored.
  for (int32_t kind : {int32_t(kCCDirectorProjectionCustom), 7}) {
    director->setProjection(kind);
    const ccMat4 after = matrixOf(GL_PROJECTION);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.mat[i], before.mat[i]);
    EXPECT_EQ(director->getProjection(), kind);
  }
}

TEST_F(DirectorLogic, WindowCornersAndCentreBecomeSceneCornersAndCentreInBothProjections) {
  director->setWinSize(CCSize(1024, 768));
  const struct {
    CCPoint window, scene;
  } points[] = {
      {{0, 0}, {0, 768}}, {{1024, 0}, {1024, 768}}, {{0, 768}, {0, 0}}, {{1024, 768}, {1024, 0}}, {{512, 384}, {512, 384}},
      {{256, 192}, {256, 576}},
  };
  // The perspective's depth of the scene plane sits close to the far end,
  // where 32-bit numbers leave less than a unit of precision.
  const struct {
    int32_t kind;
    float tolerance;
  } projections[] = {{kCCDirectorProjection2D, 0.02f}, {kCCDirectorProjection3D, 1.0f}};
  for (const auto& [kind, tolerance] : projections) {
    director->setProjection(kind);
    for (const auto& p : points) {
      const CCPoint got = director->convertToGL(p.window);
      EXPECT_NEAR(got.x, p.scene.x, tolerance) << "projection " << kind << " x " << p.window.x << " y " << p.window.y;
      EXPECT_NEAR(got.y, p.scene.y, tolerance) << "projection " << kind << " x " << p.window.x << " y " << p.window.y;
    }
  }
}

// ---- with a view, on Mesa ----

class DirectorOnGL : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    // A 64 × 48 Mesa surface; the view is the shared one made on it.
    ASSERT_TRUE(startMesa(64, 48));
    view = CCEGLView::shared();
    director = CCDirector::shared();
  }

  CCEGLView* view = nullptr;
  CCDirector* director = nullptr;
  Log log;
};

// Where the replaced GL entry points log, since plain function pointers carry no context.
Log* g_frameLog = nullptr;

void loggedClear(qkgl::GLbitfield mask) {
  g_frameLog->push_back("clear " + std::to_string(mask));
  // After logging, the driver's own glClear runs, so the frame still clears.
  qkfake::FakeGL::get().driverAs<void (*)(qkgl::GLbitfield)>("glClear")(mask);
}

qkapi::EGLBoolean loggedSwap(qkapi::EGLDisplay display, qkapi::EGLSurface surface) {
  g_frameLog->push_back("swap");
  // Logs the present, then hands it to the driver's own swap.
  return qkfake::FakeGL::get().driverAs<qkapi::EGLBoolean (*)(qkapi::EGLDisplay, qkapi::EGLSurface)>(
      "eglSwapBuffers")(display, surface);
}

TEST_F(DirectorOnGL, AFrameUpdatesClearsSwitchesDrawsAndPresentsInThatOrder) {
  useRecordingLabels(&log);
  director->setOpenGLView(view);
  director->setDisplayStats(true);
  Probe* probe = new Probe(&log, "P");
  director->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
  probe->release();
  g_frameLog = &log;
  // Both entry points are swapped in after setOpenGLView, so the view's set-up calls are not
  // logged.
  gl().replace("glClear", reinterpret_cast<void*>(loggedClear));
  gl().replace("eglSwapBuffers", reinterpret_cast<void*>(loggedSwap));
  director->runWithScene(scene(&log, "A"));
  log.clear();
  director->mainLoop();
  // The statistics labels but the frame rate's are hidden.
  EXPECT_EQ(log, (Log{"P.update 0", "clear 16640", "A.enter", "A.enterDone", "A.draw", "fps.draw", "swap"}));
  EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorOnGL, TakingTheViewSetsTheWindowTheGLDefaultsAndTheTouchDelegate) {
  // Turned off first, so the check below shows that taking the view turns dispatching on again.
  director->getTouchDispatcher()->setDispatchEvents(false);
  const size_t from = gl().calls.size();
  director->setOpenGLView(view);
  // The window size becomes the view's 64 × 48 design size, which the viewport then covers.
  EXPECT_EQ(director->getWinSize(), CCSize(64, 48));
  EXPECT_EQ(CCEGLViewProtocolTestAccess::getTouchDelegate(*view), director->getTouchDispatcher());
  EXPECT_TRUE(CCTouchDispatcherTestAccess::isDispatchEvents(*director->getTouchDispatcher()));
  const std::string names = gl().names(from);
  for (const char* call : {"glBlendFunc", "glClearDepthf", "glEnable", "glDepthFunc", "glViewport", "glClearColor"})
    EXPECT_NE(names.find(call), std::string::npos) << call << " in " << names;
  // The last calls carry the blend, depth and clear arguments setGLDefaults and setDepthTest pass.
  EXPECT_EQ(gl().callsOf("glBlendFunc").back().args, (std::vector<double>{1, 0x303}));
  EXPECT_EQ(gl().callsOf("glDepthFunc").back().args, (std::vector<double>{0x203}));
  EXPECT_EQ(gl().callsOf("glViewport").back().args, (std::vector<double>{0, 0, 64, 48}));
  EXPECT_EQ(gl().callsOf("glClearColor").back().args, (std::vector<double>{0, 0, 0, 1}));

  const size_t again = gl().calls.size();
  director->setOpenGLView(view);
  // Taking the same view again makes no GL calls.
  EXPECT_EQ(gl().calls.size(), again);
}

TEST_F(DirectorOnGL, TheDepthTestGoesOff) {
  director->setOpenGLView(view);
  director->setDepthTest(false);
  // The last glDisable is the one setDepthTest(false) makes.
  EXPECT_EQ(gl().callsOf("glDisable").back().args, (std::vector<double>{0x0B71}));
}

// A change of the view's size applies the GL defaults again: the depth
// test stays as chosen.
TEST_F(DirectorOnGL, TheGLDefaultsKeepTheDepthTestChosen) {
  director->setOpenGLView(view);
  director->setDepthTest(false);
  const size_t from = gl().calls.size();
  // A change of the view's size applies the GL defaults again.
  view->setDesignResolutionSize(64, 48, 1);
  bool on = false;
  // Among the calls since then whose only argument is the one setDepthTest passes, the latest
  // decides whether the test ended up on.
  for (size_t i = from; i < gl().calls.size(); ++i)
    if (gl().calls[i].args.size() == 1 && gl().calls[i].args[0] == 0x0B71)
      on = std::string(gl().calls[i].name) == "glEnable";
  EXPECT_FALSE(on);
  // Once chosen on, the next size change enables the depth test again.
  director->setDepthTest(true);
  view->setDesignResolutionSize(64, 48, 1);
  EXPECT_EQ(gl().callsOf("glEnable").back().args, (std::vector<double>{0x0B71}));
}

TEST_F(DirectorOnGL, ThePurgeEndsScenesCachesAndTheView) {
  const std::vector<std::string> order = {
      "ccFNTConfigRemoveCache", "CCAnimationCache", "CCSpriteFrameCache",   "CCTextureCache",
      "CCShaderCache",          "CCFileUtils",      "CCConfiguration",      "CCUserDefault",
      "CCNotificationCenter",   "ccGLResetStateCache"};
  std::vector<std::string> rows;
  // The purge's table of caches and singletons, checked in its order of release.
  for (const ccDirectorPurgeRow& row : ccDirectorPurgeRows()) rows.push_back(row.name);
  EXPECT_EQ(rows, order);

  director->setOpenGLView(view);
  director->runWithScene(scene(&log, "A"));
  director->mainLoop();
  // An observer on the stack, which the purge must remove from the notification centre.
  Probe observer(&log, "observer");
  CCNotificationCenter::shared()->addObserver(&observer, nullptr, "event_come_to_foreground", nullptr);
  host().files["a.png"] = {"png"};
  // A resolved path, which the purge must forget.
  CCFileUtils::shared()->fullPathForFilename("a.png");

  director->end();
  log.clear();
  director->mainLoop();
  // The purge ends the running scene: exit, clean-up, gone.
  EXPECT_EQ(log, (Log{"A.exitStart", "A.exit", "A.cleanup", "A gone"}));
  EXPECT_EQ(CCDirector::sharedIfAny(), nullptr);
  EXPECT_EQ(CCEGLView::sharedIfAny(), nullptr);
  EXPECT_FALSE(QkGLIsInitialised());
  // The director and the view are gone, GL is terminated, one quit is requested and no pointer or
  // keyboard state remains.
  EXPECT_EQ(app().quitRequests, 1);
  EXPECT_TRUE(app().pointer.empty());
  EXPECT_TRUE(host().keyboard.empty());
  EXPECT_EQ(CCNotificationCenterTestAccess::observerCount(*CCNotificationCenter::shared()), 0u);
  CCFileUtils::shared()->fullPathForFilename("a.png");
  // The path is checked on the host again: a second existence check.
  EXPECT_EQ(host().existenceChecks["a.png"], 2);
  CCFileUtils::purgeShared();
}

}  // namespace
}  // namespace scene2d
