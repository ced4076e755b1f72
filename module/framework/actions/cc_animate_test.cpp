// Frame animations on sprites: frame marks, loops, the restored frame, and
// the copy and reverse of an animation.
#include "module/framework/actions/cc_animate.h"

#include <gtest/gtest.h>

#include <vector>

#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/sprites/cc_animation.h"
#include "module/framework/sprites/cc_animation_frame.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/test/cc_animate_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_fixture.h"

namespace scene2d {
namespace {

// A sprite that lists the frames it is given.
class RecordingSprite : public CCSprite {
 public:
  // Checks CCAnimate against a sprite that records every frame it is given. The fixture cuts four
  // 4×4 frames from one texture. animation() wraps those frames in animation frames with the given
  // delay units. shownFrames() turns the record into frame indices and clears it, so each check
  // sees only what was shown since the last call. The tests cover frame marks and duration, the
  // frames shown at each progress and loop, a run through the action manager with and without a
  // restore, reverse and duplicate, animations built from sprite frames, and a lookup in the empty
  // animation cache.
  void setDisplayFrame(CCSpriteFrame* frame) override {
    shown.push_back(frame);
    CCSprite::setDisplayFrame(frame);
  }
  std::vector<CCSpriteFrame*> shown;
};

class AnimateTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // A 16×4 texture gives four frames side by side, starting at x 0, 4, 8 and 12.
    sheet = texture(16, 4, std::vector<uint32_t>(64, 0xFFFFFFFF));
    for (int i = 0; i < 4; ++i)
      frames.push_back(keep(
          CCSpriteFrame::makeWithTexturePixels(sheet, CCRect(float(4 * i), 0, 4, 4), false, CCPoint(), CCSize(4, 4))));
    sprite = hold(new RecordingSprite);
    sprite->initWithTexture(sheet);
  }

  // The animation of the frames, each for the given delay units.
  CCAnimation* animation(const std::vector<float>& units, float delayPerUnit = 0.1f, uint32_t loops = 1) {
    auto* list = CCArray::create();
    for (size_t i = 0; i < units.size(); ++i) {
      auto* frame = new CCAnimationFrame;
      frame->initWithSpriteFrame(frames[i], units[i], nullptr);
      list->addObject(frame);
      frame->release();
    }
    return CCAnimation::createWithAnimationFrames(list, delayPerUnit, loops);
  }
  // The indices of the frames the sprite was given since the last call.
  std::vector<int> shownFrames() {
    std::vector<int> indices;
    for (CCSpriteFrame* frame : sprite->shown) {
      // -1 stands for a frame that is none of the fixture's frames, such as the one a restore puts
      // back.
      int index = -1;
      for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == frame) index = int(i);
      indices.push_back(index);
    }
    sprite->shown.clear();
    return indices;
  }

  CCTexture2D* sheet = nullptr;
  std::vector<CCSpriteFrame*> frames;
  RecordingSprite* sprite = nullptr;
};

TEST_F(AnimateTest, EachFramesMarkIsTheShareOfALoopBeforeIt) {
  // Second case: units {1, 2, 1} at 0.1 make a 0.4 loop, and 3 loops last 1.2. The marks are 0,
  // 1/4 and 3/4 of a loop.
  const struct {
    std::vector<float> units;
    uint32_t loops;
    std::vector<float> marks;
    float duration;
  } cases[] = {
      {{1, 1, 1, 1}, 1, {0, 0.25f, 0.5f, 0.75f}, 0.4f},
      {{1, 2, 1}, 3, {0, 0.25f, 0.75f}, 1.2f},
      {{2}, 2, {0}, 0.4f},
  };
  for (const auto& c : cases) {
    CCAnimate* animate = CCAnimate::create(animation(c.units, 0.1f, c.loops));
    const ccVector<float>& marks = CCAnimateTestAccess::getFrameMarks(*animate);
    ASSERT_EQ(marks.size(), c.marks.size());
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_FLOAT_EQ(marks[i], c.marks[i]) << i;
    EXPECT_FLOAT_EQ(animate->getDuration(), c.duration);
  }
  // With no animation, init fails and create answers null.
  EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ProgressShowsEveryFrameWhoseMarkIsReachedOncePerLoop) {
  // With four one-unit frames the marks are 0, 0.25, 0.5 and 0.75. Progress 0 shows frame 0, 0.2
  // adds nothing, the first 0.26 shows frame 1 and the repeat adds nothing. Progress 1 shows the
  // frames still left. With two loops, 8/16 becomes 1.0 and starts the second loop, so frame 0
  // shows again.
  const struct {
    const char* what;
    uint32_t loops;
    std::vector<float> progress;
    std::vector<int> shown;
  } cases[] = {
      {"0.3 at once: frames 0 and 1", 1, {0.3f}, {0, 1}},
      {"the first frame at progress 0", 1, {0, 0.2f, 0.26f, 0.26f}, {0, 1}},
      {"the end shows what is left", 1, {0, 0.3f, 1}, {0, 1, 2, 3}},
      {"two loops: every frame twice",
       2,
       {0, 1 / 16.f, 2 / 16.f, 3 / 16.f, 4 / 16.f, 5 / 16.f, 6 / 16.f, 7 / 16.f, 8 / 16.f, 9 / 16.f, 10 / 16.f,
        11 / 16.f, 12 / 16.f, 13 / 16.f, 14 / 16.f, 15 / 16.f, 1},
       {0, 1, 2, 3, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 1, 1}, 0.1f, c.loops));
    animate->startWithTarget(sprite);
    for (float t : c.progress) animate->update(t);
    EXPECT_EQ(shownFrames(), c.shown);
    // The restore flag is off here, so stop only ends the run.
    animate->stop();
  }
}

TEST_F(AnimateTest, RunOnItsSpriteItEndsOnTheLastFrameOrRestoresTheEarlierOne) {
  // Starting on frame 3, which is not among the played frames, lets a restore be told apart from
  // the end of play.
  sprite->setDisplayFrame(frames[3]);
  sprite->onEnterScene();
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restore" : "keep");
    CCAnimation* played = animation({1, 1, 1}, 0.25f);
    played->setRestorePreviousFrame(restore);
    sprite->runAction(CCAnimate::create(played));
    shownFrames();
    // Three one-unit frames at 0.25 last 0.75. Four steps of 0.25 finish the run, and with the
    // restore flag the stop puts the saved frame back.
    for (int frame = 0; frame < 4; ++frame) director->getActionManager()->update(0.25f);
    // The restored frame is a new one made from what the sprite showed.
    const std::vector<int> want = restore ? std::vector<int>{0, 1, 2, -1} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(shownFrames(), want);
    EXPECT_TRUE(sprite->isFrameDisplayed(restore ? frames[3] : frames[2]));
    EXPECT_EQ(sprite->getActionByTag(kCCActionTagInvalid), nullptr) << "done and gone";
    // Puts frame 3 back so the next round starts from the same frame.
    sprite->setDisplayFrame(frames[3]);
  }
  sprite->onExitScene();
}

TEST_F(AnimateTest, AReverseShowsCopiesOfTheFramesBackwardsWithTheSameTiming) {
  CCAnimation* played = animation({1, 2, 1}, 0.1f, 3);
  played->setRestorePreviousFrame(true);
  CCAnimate* animate = CCAnimate::create(played);
  animate->setTag(7);
  // The cast holds because CCAnimate::reverse answers a CCAnimate made by create.
  auto* reversed = static_cast<CCAnimate*>(animate->reverse());
  ASSERT_NE(reversed, nullptr);
  const CCAnimation* back = reversed->getAnimation();
  EXPECT_NE(back, played);
  EXPECT_FLOAT_EQ(back->getDelayPerUnit(), 0.1f);
  EXPECT_EQ(back->getLoops(), 3u);
  EXPECT_TRUE(back->getRestorePreviousFrame());
  EXPECT_FLOAT_EQ(reversed->getDuration(), animate->getDuration());
  // The reversed frames, matched to the positions of the originals they copy.
  const int order[] = {2, 1, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    const auto* frame = static_cast<const CCAnimationFrame*>(back->getFrames()->objectAtIndex(i));
    const auto* original = static_cast<const CCAnimationFrame*>(played->getFrames()->objectAtIndex(uint32_t(order[i])));
    EXPECT_NE(frame, original) << "a copy";
    EXPECT_EQ(frame->getDelayUnits(), original->getDelayUnits());
    EXPECT_EQ(frame->getSpriteFrame()->getRect(), original->getSpriteFrame()->getRect());
  }

  // The duplicate keeps the tag and duration but has no target. It is owned by the caller, hence
  // the release.
  auto* copy = static_cast<CCAnimate*>(animate->duplicate());
  EXPECT_EQ(copy->getTag(), 7);
  EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());
  EXPECT_EQ(copy->getAnimation()->getFrames()->count(), 3u);
  EXPECT_EQ(copy->getTarget(), nullptr);
  copy->release();
}

TEST_F(AnimateTest, AnAnimationOfSpriteFramesGivesEachOneUnit) {
  CCArray* list = CCArray::create();
  for (CCSpriteFrame* frame : frames) list->addObject(frame);
  // Four sprite frames of one unit each at 0.05 give a duration of 0.2.
  CCAnimation* played = CCAnimation::createWithFrames(list, 0.05f);
  EXPECT_EQ(played->getLoops(), 1u);
  EXPECT_FLOAT_EQ(played->getTotalDelayUnits(), 4);
  EXPECT_FLOAT_EQ(played->getDuration(), 0.2f);
  EXPECT_FALSE(played->getRestorePreviousFrame());
  const auto* first = static_cast<const CCAnimationFrame*>(played->getFrames()->objectAtIndex(0));
  EXPECT_EQ(first->getSpriteFrame(), frames[0]);
  EXPECT_EQ(first->getUserInfo(), nullptr);
}

TEST_F(AnimateTest, TheAnimationCacheFindsNothingAndSpritesAskingItKeepTheirFrame) {
  EXPECT_EQ(CCAnimationCache::shared()->findAnimation("run"), nullptr);
  sprite->setDisplayFrame(frames[1]);
  shownFrames();
  // The cache has no "run" animation, so the sprite is given no frame and keeps frame 1.
  sprite->setDisplayFrameFromAnimation("run", 0);
  EXPECT_TRUE(shownFrames().empty());
  EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
}

}  // namespace
}  // namespace scene2d
