// Transitions with the real director on Mesa: a fade's timeline frame by
// frame at exact frame times, the scenes' enter and exit calls, touch
// dispatch switched off meanwhile, and what the screen shows.
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_touch_dispatcher_access.h"
#include "module/framework/test/cc_transition_scene_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/scene_gl_fixture.h"

namespace scene2d {
namespace {

// Sets up scenes that log their enter, exit, draw and cleanup calls, and can read the touch flag
// and a fade's colour layer.
class TransitionOnGL : public SceneOnGL {
 protected:
  // Autoreleased, so a frame's pool drain frees it unless something retains it; the log then shows
  // "gone".
  RecordingScene* scene(const char* name) {
    auto* made = new RecordingScene(&log, name);
    made->autorelease();
    return made;
  }
  // A scene filled with one opaque colour.
  RecordingScene* filledScene(const char* name, ccColor4B colour) {
    RecordingScene* made = scene(name);
    made->addChild(colourLayer(colour, 0, 0, kWidth, kHeight));
    return made;
  }
  bool dispatching() const { return CCTouchDispatcherTestAccess::isDispatchEvents(*director->getTouchDispatcher()); }
  static CCLayerColor* colourOf(CCTransitionFade* fade) {
    return static_cast<CCLayerColor*>(fade->getChildByTag(kSceneFade));
  }
};

// Frames every 125 ms; the fade takes over at 125.
TEST_F(TransitionOnGL, AOneSecondFadeCoversAtHalfTimeAndSwitchesOnThePassAfterItsEnd) {
  RecordingScene* a = scene("A");
  director->runWithScene(a);
  frameAt(0);  // drains the pool: B is made after it
  RecordingScene* b = scene("B");
  CCTransitionFade* fade = CCTransitionFade::create(1, b);
  ASSERT_NE(fade, nullptr);
  // Made while A runs, so A is what goes out.
  EXPECT_EQ(CCTransitionSceneTestAccess::getOutScene(*fade), a);
  director->replaceScene(fade);
  // Init has already stopped touch dispatch before the director runs the fade.
  EXPECT_FALSE(dispatching());

  log.clear();
  frameAt(125);
  // B enters but is hidden, so only A is drawn; the colour layer is a child of the fade and logs
  // nothing.
  EXPECT_EQ(log, (Log{"B.enter", "A.draw"}));  // the incoming scene waits hidden
  EXPECT_EQ(director->getRunningScene(), fade);
  ASSERT_NE(colourOf(fade), nullptr);
  EXPECT_EQ(colourOf(fade)->getZOrder(), 2);
  EXPECT_EQ(colourOf(fade)->getOpacity(), 0);

  // Worked through: 255 × 0.375 / 0.5 = 191.25, read as 191.
  for (int64_t ms = 250; ms <= 625; ms += 125) frameAt(ms);
  EXPECT_EQ(colourOf(fade)->getOpacity(), 191);  // 0.375 s of 0.5
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(b->isVisible());

  log.clear();
  // The fade-in is complete, so hideOutShowIn has run: A is hidden and B alone is drawn under the
  // opaque layer.
  frameAt(750);  // half time
  EXPECT_EQ(colourOf(fade)->getOpacity(), 255);
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(log, Log{"B.draw"});
  EXPECT_FALSE(dispatching());

  // These frames finish the fade-out and call finish, which only schedules the switch.
  for (int64_t ms = 875; ms <= 1250; ms += 125) frameAt(ms);
  EXPECT_EQ(colourOf(fade)->getOpacity(), 0);
  EXPECT_EQ(director->getRunningScene(), fade) << "the switch waits for the next scheduler pass";
  EXPECT_FALSE(dispatching());

  log.clear();
  // The pass after finish runs setNewScene: A exits, B's entry completes, and A is cleaned up and
  // freed.
  frameAt(1375);
  EXPECT_EQ(director->getRunningScene(), b);
  EXPECT_EQ(log, (Log{"A.exit", "B.enterDone", "A.cleanup", "A gone", "B.draw"}));
  EXPECT_TRUE(dispatching());
  EXPECT_TRUE(b->isRunning());
  // The director keeps only B, not the fade or A.
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

TEST_F(TransitionOnGL, TheScreenShowsTheOldSceneThenTheFadeColourThenTheNewScene) {
  // A is blue, B red and the fade colour green, so each phase shows a different colour on screen.
  director->runWithScene(filledScene("A", {0, 0, 255, 255}));
  frameAt(0);
  auto* fade = new CCTransitionFade;
  ASSERT_TRUE(fade->initWithDurationColor(1, filledScene("B", {255, 0, 0, 255}), ccColor3B{0, 255, 0}));
  fade->autorelease();
  director->replaceScene(fade);
  const struct {
    int64_t ms;
    uint32_t rgb;
  } frames[] = {{125, 0x0000FF}, {750, 0x00FF00}, {1250, 0xFF0000}, {1375, 0xFF0000}};
  int64_t ms = 125;
  for (const auto& f : frames) {
    for (; ms <= f.ms; ms += 125) frameAt(ms);
    SCOPED_TRACE(f.ms);
    // Corners and centre, so that a layer or scene covering only part of the screen would show.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}, {0, kHeight - 1}})
      expectRGB(x, y, f.rgb);
  }
}

TEST_F(TransitionOnGL, WithNoSceneRunningAnEmptySceneGoesOut) {
  RecordingScene* b = scene("B");
  // Nothing is running yet, so the outgoing scene is a fresh empty one.
  CCTransitionFade* fade = CCTransitionFade::create(0.5f, b);
  ASSERT_NE(fade, nullptr);
  CCScene* out = CCTransitionSceneTestAccess::getOutScene(*fade);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, b);
  EXPECT_EQ(out->getChildrenCount(), 0u);
  EXPECT_EQ(out->getContentSize(), CCSize(kWidth, kHeight));
  director->runWithScene(fade);
  // A 0.5 s fade finishes and switches within these frames.
  for (int64_t ms = 0; ms <= 750; ms += 125) frameAt(ms);
  EXPECT_EQ(director->getRunningScene(), b);
  EXPECT_TRUE(b->isRunning());
  EXPECT_TRUE(dispatching());
}

// A scene asked for while a fade runs (a second press of a button that
// leaves) waits for the fade to hand over: a fade cut short would leave
// its incoming scene entered, answering input and running its schedules,
// and never exited.
TEST_F(TransitionOnGL, ASceneAskedForDuringAFadeFollowsItAndEveryOtherSceneLeaves) {
  RecordingScene* a = scene("A");
  director->runWithScene(a);
  frameAt(0);
  RecordingScene* b = scene("B");
  // The first fade is running when the second is asked for at 125 ms.
  director->replaceScene(CCTransitionFade::create(1, b));
  frameAt(125);
  RecordingScene* c = scene("C");
  CCTransitionFade* second = CCTransitionFade::create(1, c);
  EXPECT_EQ(CCTransitionSceneTestAccess::getOutScene(*second), b) << "the scene the first fade leads to goes out next";
  director->replaceScene(second);
  Log lifecycle;
  // Keeps only lifecycle lines, dropping draws.
  for (int64_t ms = 250; ms <= 3000; ms += 125) {
    log.clear();
    frameAt(ms);
    for (const std::string& line : log)
      if (line.find(".draw") == std::string::npos) lifecycle.push_back(line);
  }
  // The first fade fully hands over to B before C enters, and B then leaves as the second fade's
  // outgoing scene.
  EXPECT_EQ(lifecycle, (Log{"A.exit", "B.enterDone", "A.cleanup", "A gone", "C.enter", "B.exit", "C.enterDone",
                            "B.cleanup", "B gone"}));
  EXPECT_EQ(director->getRunningScene(), c);
  EXPECT_TRUE(c->isRunning());
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

TEST_F(TransitionOnGL, AFadeNeedsASceneToGoTo) {
  // Refused before touch dispatch is stopped, so dispatch stays on.
  EXPECT_EQ(CCTransitionFade::create(1, nullptr), nullptr);
  EXPECT_TRUE(dispatching());
}

TEST_F(TransitionOnGL, TheIncomingSceneIsDrawnOnTopOfTheOutgoingOne) {
  RecordingScene* a = scene("A");
  director->runWithScene(a);
  frameAt(0);  // drains the pool: B is made after it
  RecordingScene* b = scene("B");
  // A plain transition, not autoreleased, so it is released by hand at the end.
  auto* transition = new CCTransitionScene;
  ASSERT_TRUE(transition->initWithDuration(1, b));
  EXPECT_TRUE(CCTransitionSceneTestAccess::isInSceneOnTop(*transition));
  log.clear();
  // Called directly: the outgoing A is drawn first and B on top.
  transition->draw();
  EXPECT_EQ(log, (Log{"A.draw", "B.draw"}));
  transition->hideOutShowIn();
  EXPECT_FALSE(a->isVisible());
  a->setPosition(CCPoint(3, 3));
  b->setScale(2);
  b->setRotation(10);
  // Undoes the moves made just above; only the incoming scene is left visible.
  transition->finish();
  EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getPosition(), CCPointZero);
  EXPECT_EQ(b->getScale(), 1.0f);
  EXPECT_EQ(b->getRotation(), 0.0f);
  transition->cleanup();
  transition->release();
  log.clear();
  // This transition never ran setNewScene, so touch dispatch is turned back on here.
  director->getTouchDispatcher()->setDispatchEvents(true);
}

}  // namespace
}  // namespace scene2d
