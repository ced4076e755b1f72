// Sheet animations on Mesa: which frames a sheet gives, on which ticks
// they show, looping, the sheet name table, the travelling runner and its
// duration at both time factors, and sheets that cannot be shown.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/game/body/animation/animation_render.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/animation/animation_vector_runner.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/test/animation_render_access.h"
#include "module/game/test/animation_vector_runner_access.h"

namespace {

using scene2d::CCSpriteFrame;
using scene2d::CCSpriteFrameCache;

// Each test writes its sheets as files on the test host and builds renders and runners on a GL
// scene.
class AnimationRunnersTest : public SceneOnGL {
 protected:
  void TearDown() override {
    resetGameState();
    // The frame cache is shared, and tests reuse sheet names with other frame counts (leaf with 6
    // and then 3 frames, spark with 40 and then 3), so it is emptied after each test.
    CCSpriteFrameCache::purgeShared();
    releaseBodyFramework();
    SceneOnGL::TearDown();
  }

  // A sheet `name` listing `count` frames name_1.png .. name_<count>.png.
  void putSheet(const std::string& name, int count) {
    using namespace sprite_sheet;
    test_images::PngSpec spec{8, 8, 6};
    // This is 8 × 8 pixels at four bytes each, all set to 0xFF.
    spec.pixels.assign(8 * 8 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files[name + ".png"].bytes.assign(png.begin(), png.end());
    std::string frames;
    // Each frame a different cell of the texture, so the sprite tells them apart.
    for (int i = 1; i <= count; ++i)
      frames += key(name + "_" + std::to_string(i) + ".png") +
                dict(key("x") + real(i % 8) + key("y") + real(i / 8) + key("width") + real(1) + key("height") + real(1));
    // Frame i sits at cell (i % 8, i / 8), so frame 9 is at (1, 1), and the frames of a sheet with
    // up to 63 entries all differ.
    host().files[name + ".plist"].bytes = sheet(frames);
  }

  // Returns the cached frame of that name, which is compared by pointer with what a render
  // collected.
  static CCSpriteFrame* frame(const std::string& name) { return CCSpriteFrameCache::shared()->frameByName(name.c_str()); }

  // Which collected frame the sprite shows (-1 for another).
  static int shown(const AnimationRender& render) {
    // Scans the collected frames in order and returns the first index whose frame the sprite
    // displays.
    for (size_t i = 0; i < render.frames().size(); ++i)
      if (render.getSprite()->isFrameDisplayed(render.frames()[i])) return int(i);
    return -1;
  }

  pugi::xml_node element(const std::string& attributes) {
    // Each call replaces the previous document, so a node from an earlier call must not be used
    // after the next call; the constructors read it only while they run.
    doc_.reset();
    doc_.load_string(("<Animation " + attributes + "/>").c_str());
    return doc_.first_child();
  }

  pugi::xml_document doc_;
};

TEST_F(AnimationRunnersTest, AFiveFrameSheetShowsFourFramesOnTicksOneFourSevenTenAndStopsOnTen) {
  putSheet("dust", 5);
  // After the element come loop, hide on stop, the third flag, the unused integer and value; this
  // runner does not loop.
  AnimationRunner runner(10, 20, 30, 40, "dust", element(""), false, false, false, 0, 1);
  EXPECT_EQ(runner.getKind(), kRunnerAnimation);
  EXPECT_EQ(runner.delay(), 2);
  // frameCount counts all five listed frames, while frames() holds only the collected ones.
  EXPECT_EQ(runner.frameCount(), 5);
  // The sheet's last frame is never collected.
  ASSERT_EQ(runner.frames().size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(runner.frames()[size_t(i)], frame("dust_" + std::to_string(i + 1) + ".png"));
  // The sprite is hidden from construction until play.
  EXPECT_FALSE(runner.getSprite()->isVisible());

  runner.play();
  EXPECT_TRUE(runner.isStarted());
  EXPECT_TRUE(runner.getSprite()->isVisible());
  std::vector<int> changes;
  int last = shown(runner);
  // The loop runs two ticks past the stop to show that no frame changes after it.
  for (int tick = 1; tick <= 12; ++tick) {
    runner.step();
    // Tick 1 is always recorded, because the sprite may already show frame 0 before the first
    // step.
    if (shown(runner) != last || tick == 1) changes.push_back(tick);
    last = shown(runner);
    if (tick == 10) {
      EXPECT_EQ(shown(runner), 3);
      EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(runner)) << "stops on the tick that shows the fourth frame";
      EXPECT_FALSE(runner.isStarted());
      EXPECT_FALSE(runner.getSprite()->isVisible()) << "and hides on that same tick";
    }
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 4, 7, 10}));
}

TEST_F(AnimationRunnersTest, ALoopingRenderGoesBackToTheFirstFrameAndPlaysOn) {
  putSheet("glint", 4);
  // Delay is the ninth argument and is 0 here; the four listed frames give three collected ones.
  AnimationRender render("glint", 0, 0, 8, 8, true, false, false, 0, 0);
  render.playFrom(0);
  std::vector<int> seen;
  for (int tick = 0; tick < 8; ++tick) {
    render.step();
    seen.push_back(shown(render));
  }
  // Delay 0: a frame change every tick, frames 0..2 over and over.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
  EXPECT_TRUE(AnimationRenderTestAccess::isPlaying(render));
}

TEST_F(AnimationRunnersTest, PlayFromOnAStoppedRenderWaitsForTheNextStepWhichShowsTheFrameAtOnce) {
  putSheet("leaf", 6);
  AnimationRender render("leaf", 0, 0, 8, 8, false, false, false, 3, 0);
  // restart shows frame 0 and leaves the render stopped.
  render.restart();
  ASSERT_EQ(shown(render), 0);
  render.playFrom(3);
  EXPECT_EQ(shown(render), 0) << "not playing yet when the step ran";
  EXPECT_TRUE(AnimationRenderTestAccess::isPlaying(render));
  render.step();
  EXPECT_EQ(shown(render), 3);
  // The index already points one past the shown frame 3.
  EXPECT_EQ(AnimationRenderTestAccess::frameIndex(render), 4);
  // Already playing: playFrom shows the frame in its own step.
  render.playFrom(1);
  EXPECT_EQ(shown(render), 1);
}

TEST_F(AnimationRunnersTest, StopHidesOnlyWhenAskedOrWhenTheRenderHidesOnStop) {
  putSheet("leaf", 3);
  struct Case {
    bool hideOnStop, argument, hidden;
  };
  // The sprite is hidden exactly when hideOnStop or the argument is set; it is made visible first
  // so that a hide can be seen.
  for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
    AnimationRender render("leaf", 0, 0, 8, 8, false, c.hideOnStop, false, 0, 0);
    render.getSprite()->setVisible(true);
    render.playFrom(0);
    render.stop(c.argument);
    EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(render));
    EXPECT_EQ(!render.getSprite()->isVisible(), c.hidden) << c.hideOnStop << c.argument;
  }
}

TEST_F(AnimationRunnersTest, TheSheetNameTableMapsExactNamesOnly) {
  struct Case {
    const char* given;
    const char* sheet;
  };
  // Only listed names are mapped; an unlisted name, or a listed one in another case, passes
  // through unchanged.
  for (const Case& c : {Case{"p_glass1_mini", "glass_1"}, Case{"p_paper1", "paper_v1"}, Case{"p_birds1", "bird_v0"},
                        Case{"p_birds2", "bird_v2"}, Case{"p_birds3", "bird_v3"}, Case{"p_birds", "p_birds"},
                        Case{"P_BIRDS2", "P_BIRDS2"}})
    EXPECT_EQ(AnimationRender::sheetName(c.given), c.sheet) << c.given;

  putSheet("bird_v2", 3);
  putSheet("p_birds", 3);
  // The runner loads the mapped sheet bird_v2, and name() reports that sheet.
  AnimationRunner birds2(0, 0, 8, 8, "p_birds2", element(""), false, false, false, 0, 1);
  AnimationRunner birds(0, 0, 8, 8, "p_birds", element(""), false, false, false, 0, 1);
  EXPECT_EQ(birds2.name(), "bird_v2");
  // Three listed frames give two collected ones.
  ASSERT_EQ(birds2.frames().size(), 2u);
  EXPECT_EQ(birds2.frames()[0], frame("bird_v2_1.png"));
  EXPECT_EQ(birds.name(), "p_birds");
  ASSERT_EQ(birds.frames().size(), 2u);
  EXPECT_EQ(birds.frames()[0], frame("p_birds_1.png"));
}

TEST_F(AnimationRunnersTest, TheElementScalesTheSpriteAndMoveByPlacesItOnScreenHidden) {
  putSheet("paper_v1", 3);
  // With no attributes, Type is 0 and the scale is 1 on both axes.
  AnimationRunner plain(0, 0, 8, 8, "p_paper1", element(""), false, false, false, 0, 1);
  EXPECT_EQ(plain.type(), 0);
  EXPECT_FLOAT_EQ(plain.getSprite()->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(plain.getSprite()->getScaleY(), 1.0f);

  AnimationRunner runner(5, 6, 8, 8, "p_paper1", element("Type=\"1\" ScaleX=\"2.5\" ScaleY=\"-1\""), false, false,
                         false, 0, 1);
  EXPECT_EQ(runner.type(), 1);
  EXPECT_FLOAT_EQ(runner.getSprite()->getScaleX(), 2.5f);
  EXPECT_FLOAT_EQ(runner.getSprite()->getScaleY(), -1.0f);
  runner.play();
  // moveBy hides the sprite even though play showed it, and places it at the runner's new place: x
  // is 5 + 10 = 15, and y is 6 + 4 = 10, drawn at kHeight − 10.
  runner.moveBy(Point3D{10, 4, 0});
  EXPECT_FALSE(runner.getSprite()->isVisible());
  EXPECT_FLOAT_EQ(runner.getSprite()->getPosition().x, 15.0f);
  EXPECT_FLOAT_EQ(runner.getSprite()->getPosition().y, float(kHeight) - 10.0f);
  // Reset: stopped at the first frame, hidden.
  runner.play();
  runner.step();
  runner.step();
  runner.restart();
  EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(runner));
  EXPECT_FALSE(runner.isStarted());
  EXPECT_EQ(AnimationRenderTestAccess::frameIndex(runner), 0);
  EXPECT_EQ(shown(runner), 0);
  EXPECT_FALSE(runner.getSprite()->isVisible());
}

TEST_F(AnimationRunnersTest, AVectorRunnerStopsOnStep32AtNormalSpeedAnd302InSlowMotion) {
  putSheet("spark", 40);
  struct Case {
    bool slow;
    int stopStep;
  };
  for (const Case& c : {Case{false, 32}, Case{true, 302}}) {
    GameSettings::instance()->setTimeFactor(c.slow);
    AnimationVectorRunner runner(0, 0, 8, 8, "spark", element("Time=\"0.5\" Direction=\"1|0\" Acceleration=\"0|0\""),
                                 true, false, false, 0, 1);
    // 0.5 seconds × 60 gives 30.
    EXPECT_EQ(runner.duration(), 30);
    runner.play();
    int stoppedOn = 0;
    // The sheet loops, so only the duration stops it; the loop ends on the first step that leaves
    // isStarted false.
    for (int step = 1; step <= 400 && !stoppedOn; ++step) {
      runner.step();
      if (!runner.isStarted()) stoppedOn = step;
    }
    // At factor 1, step 32 is the first whose count of earlier steps (31) exceeds 30; in the slow
    // case, stopping on step 302 needs 30 × factor to be at least 300 and below 301.
    EXPECT_EQ(stoppedOn, c.stopStep) << c.slow;
    EXPECT_FALSE(runner.getSprite()->isVisible());
  }
}

TEST_F(AnimationRunnersTest, AVectorRunnerTravelsAlongItsDirectionSpeedingUp) {
  putSheet("spark", 3);
  AnimationVectorRunner runner(100, 50, 8, 8, "spark",
                               element("Time=\"1\" Direction=\"2|-1\" Acceleration=\"0.5|0.25\""), true, false,
                               false, 0, 1);
  EXPECT_FLOAT_EQ(runner.direction().x, 2.0f);
  EXPECT_FLOAT_EQ(runner.direction().y, -1.0f);
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelVelocity(runner).x, 0.5f) << "the velocity starts at the acceleration";
  runner.restart();
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).x, 100.0f);
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).y, 50.0f);
  // The runner is not started yet, so this step does nothing.
  runner.step();
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).x, 100.0f) << "still until played";
  runner.play();
  runner.step();
  runner.step();
  // Each step: velocity += acceleration; position += direction + velocity.
  // x: 100 + (2 + 1.0) + (2 + 1.5) = 106.5; y: 50 + (-1 + 0.5) + (-1 + 0.75) = 49.25.
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).x, 106.5f);
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).y, 49.25f);
  EXPECT_FLOAT_EQ(runner.getSprite()->getPosition().x, 106.5f);
  // The sprite's y is drawn from the top, at kHeight − 49.25.
  EXPECT_FLOAT_EQ(runner.getSprite()->getPosition().y, float(kHeight) - 49.25f);
  // Both started steps fall within the duration, so both are counted.
  EXPECT_EQ(AnimationVectorRunnerTestAccess::framesRun(runner), 2);
  runner.restart();
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).x, 100.0f);
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelVelocity(runner).x, 0.5f);
  EXPECT_EQ(AnimationVectorRunnerTestAccess::framesRun(runner), 0);
  // moveBy starts the travelling point over at the runner's new place: 100 − 30 = 70 and 50 + 10 =
  // 60.
  runner.moveBy(Point3D{-30, 10, 0});
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).x, 70.0f);
  EXPECT_FLOAT_EQ(AnimationVectorRunnerTestAccess::travelPosition(runner).y, 60.0f);
}

TEST_F(AnimationRunnersTest, MissingDirectionOrAccelerationNumbersReadZero) {
  putSheet("spark", 3);
  struct Case {
    const char* attributes;
    float dx, dy, ax, ay;
  };
  // The cases cover no attributes at all, a lone x part, an empty x part, and a value rounded to
  // 1e-7.
  for (const Case& c : {Case{"", 0, 0, 0, 0}, Case{"Direction=\"3\" Acceleration=\"|4\"", 3, 0, 0, 4},
                        Case{"Direction=\"0.123456789|1\"", 0.1234568f, 1, 0, 0}}) {
    AnimationVectorRunner runner(0, 0, 8, 8, "spark", element(c.attributes), false, false, false, 0, 1);
    EXPECT_FLOAT_EQ(runner.direction().x, c.dx) << c.attributes;
    EXPECT_FLOAT_EQ(runner.direction().y, c.dy) << c.attributes;
    EXPECT_FLOAT_EQ(runner.acceleration().x, c.ax) << c.attributes;
    EXPECT_FLOAT_EQ(runner.acceleration().y, c.ay) << c.attributes;
  }
}

TEST_F(AnimationRunnersTest, SheetsThatCannotBeShownGiveNoSpriteAndNeverPlay) {
  // A single listed frame leaves none once the last frame is dropped.
  putSheet("one", 1);
  // gap keeps its PNG from putSheet; only its frame list is overwritten below.
  putSheet("gap", 4);
  // "gap_2.png" is missing from its sheet.
  host().files["gap.plist"].bytes = sprite_sheet::sheet(
      sprite_sheet::key("gap_1.png") + sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0)) +
      sprite_sheet::key("gap_3.png") + sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0)) +
      sprite_sheet::key("gap_4.png") + sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0)));
  for (const char* name : {"one", "gap", "absent"}) {
    SCOPED_TRACE(name);
    AnimationRunner runner(0, 0, 8, 8, name, element(""), false, false, false, 0, 1);
    // None of these sheets gives a sprite, and every call below must cope with that.
    EXPECT_EQ(runner.getSprite(), nullptr);
    EXPECT_TRUE(runner.frames().empty());
    runner.play();
    runner.step();
    runner.restart();
    runner.moveBy(Point3D{1, 1, 0});
    EXPECT_FALSE(AnimationRenderTestAccess::isPlaying(runner));
    EXPECT_FALSE(runner.isStarted());
    bool logged = false;
    // Some output line must quote the sheet name in single quotes.
    for (const std::string& line : host().output) logged |= line.find(std::string("'") + name + "'") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

}  // namespace
