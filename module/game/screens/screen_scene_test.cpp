// The scene a screen's createScene hands the director, and the fade
// through black to the next screen.
#include "module/game/screens/screen_scene.h"

#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_transition_fade_access.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// A screen whose init answers as it is told; it logs its end.
class TestScreen : public CCLayer {
 public:
  // The log must outlive the screen, because the destructor writes into it.
  TestScreen(bool initWorks, Log* log) : initWorks_(initWorks), log_(log) {}
  // This "screen gone" entry is how the tests see that a screen was freed.
  ~TestScreen() override { log_->push_back("screen gone"); }
  // The base init runs first; when the screen is told to fail, the result is false even though the
  // base succeeded.
  bool init() override { return CCLayer::init() && initWorks_; }

 private:
  bool initWorks_;
  Log* log_;
};

// Each test gets a 320 by 240 window, made after the shared harness setup.
class ScreenSceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    window(320, 240);
  }
  // The tests pass this log's address to every TestScreen they make, and the fixture outlives
  // those screens.
  Log log;
};

// sceneHolding returns a non-null scene either way: a screen whose init works becomes its sole
// child, and one whose init fails is freed and left out.
TEST_F(ScreenSceneTest, AScreenWhoseInitWorksIsTheScenesOnlyChildAndOneThatFailsIsFreed) {
  CCScene* holding = sceneHolding(new TestScreen(true, &log));
  ASSERT_NE(holding, nullptr);
  ASSERT_EQ(holding->getChildrenCount(), 1u);
  EXPECT_NE(dynamic_cast<TestScreen*>(static_cast<CCNode*>(holding->getChildren()->objectAtIndex(0))), nullptr);
  // Nothing has been freed yet, so the log is still empty.
  EXPECT_TRUE(log.empty());

  CCScene* empty = sceneHolding(new TestScreen(false, &log));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getChildrenCount(), 0u);
  // The failed screen's destructor ran exactly once, and its scene is left with no children.
  EXPECT_EQ(log, Log{"screen gone"});
}

TEST_F(ScreenSceneTest, TheNextScreenComesThroughAFadeThroughBlackOfTheGivenTime) {
  CCScene* first = CCScene::create();
  run(first);
  CCScene* next = sceneHolding(new TestScreen(true, &log));
  // The fade is queued as the director's next scene rather than shown at once, which is why the
  // checks below read getNextScene.
  replaceWithFade(0.25f, next);
  auto* fade = dynamic_cast<CCTransitionFade*>(CCDirectorTestAccess::getNextScene(*director));
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->getDuration(), 0.25f);
  EXPECT_EQ(fade->getInScene(), next);
  const ccColor4B& colour = CCTransitionFadeTestAccess::getFadeColor(*fade);
  // The channels are summed, so the sum is zero only when red, green and blue are all zero.
  EXPECT_EQ(colour.r + colour.g + colour.b, 0) << "through black";
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u) << "the fade replaces the running screen";
  // settle lets the fade run out, after which the scene passed in is the one running.
  settle();
  EXPECT_EQ(director->getRunningScene(), next);
}

TEST_F(ScreenSceneTest, WithoutANextSceneTheRunningScreenStays) {
  CCScene* first = CCScene::create();
  run(first);
  // A null scene queues nothing, so after a frame the first scene still runs and the stack still
  // holds one scene.
  replaceWithFade(0.5f, nullptr);
  EXPECT_EQ(CCDirectorTestAccess::getNextScene(*director), nullptr);
  frame();
  EXPECT_EQ(director->getRunningScene(), first);
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 1u);
}

}  // namespace
