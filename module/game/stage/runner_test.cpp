// The runner base: motion tracks stepped in the world's frame order
// (leftover velocity cleared, then a step while moving), the path the
// look-ahead predicts, reset, placement and the motion attributes.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "module/game/stage/runner.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/runner_access.h"

namespace {

using Floats = std::vector<float>;

// One frame of the track world for one runner.
void worldFrame(Runner& runner) {
  if (runner.hasLeftoverVelocity()) runner.clearVelocity();
  if (runner.isMoving()) runner.update();
}

struct Track {
  Floats frames, vx, vy, ax, ay;
};

class RunnerTest : public GameTest {
 protected:
  // Starts the track on a runner placed at `start` and steps it until it
  // stops; answers each frame's velocity.
  std::vector<Point3D> run(Runner& runner, const Track& track) {
    runner.startMotion(track.frames, track.vx, track.vy, track.ax, track.ay);
    std::vector<Point3D> steps;
    while (runner.isMoving() && steps.size() < 1000) {
      worldFrame(runner);
      steps.push_back(runner.velocity());
    }
    return steps;
  }
};

TEST_F(RunnerTest, MotionTable) {
  const struct {
    const char* what;
    Track track;
    bool slow;
    size_t frames;    // frames the track moves
    std::vector<double> firstVx;  // the first velocities in x
    Point3D end;      // where a runner from (100, 200) stops
  } cases[] = {
      {"constant speed", {{10}, {5}, {}, {0}, {}}, false, 10, {5, 5, 5}, {150, 200, 0}},
      {"accelerating", {{10}, {5}, {}, {1}, {}}, false, 10, {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5},
       {150, 200, 0}},
      {"decelerating", {{10}, {5}, {}, {-1}, {}}, false, 10, {9.5, 8.5, 7.5}, {150, 200, 0}},
      {"slow mode", {{10}, {5}, {}, {}, {}}, true, 100, {0.5, 0.5, 0.5}, {150, 200, 0}},
      {"there and back", {{5, 5}, {1, -1}, {}, {}, {}}, false, 10, {1, 1, 1, 1, 1, -1, -1}, {100, 200, 0}},
      {"speeds padded with zeros", {{10, 20}, {5}, {}, {}, {}}, false, 30, {5}, {150, 200, 0}},
      {"speeds cut to the segments", {{2}, {3, 99}, {1, 99}, {}, {}}, false, 2, {3, 3}, {106, 202, 0}},
      // -1.5625, -2.1875, ... rounded half up to 1/1000: 0.002 short of 10.
      {"upwards, accelerating", {{4}, {}, {-2.5}, {}, {0.5}}, false, 4, {0, 0, 0, 0}, {100, 190.002, 0}},
      {"fractional frame count", {{2.5}, {2}, {}, {}, {}}, false, 3, {2, 2, 2}, {106, 200, 0}},
      {"velocity to 1/1000", {{2}, {0.12345f}, {}, {}, {}}, false, 2, {0.123, 0.123}, {100.246, 200, 0}},
      // Zero frames would divide by zero: one still step, then the next segment.
      {"zero-frame segment", {{0, 10}, {3, 5}, {}, {1}, {}}, false, 11, {0, 5, 5}, {150, 200, 0}},
      {"zero-frame track", {{0}, {3}, {4}, {}, {}}, false, 1, {0}, {100, 200, 0}},
  };
  for (const auto& c : cases) {
    GameSettings::instance()->setTimeFactor(c.slow);
    Runner runner(Point3D{100, 200, 0});
    const std::vector<Point3D> steps = run(runner, c.track);
    EXPECT_EQ(steps.size(), c.frames) << c.what;
    for (size_t i = 0; i < c.firstVx.size() && i < steps.size(); ++i)
      EXPECT_DOUBLE_EQ(steps[i].x, c.firstVx[i]) << c.what << ", frame " << i + 1;
    EXPECT_FLOAT_EQ(float(runner.position().x), float(c.end.x)) << c.what;
    EXPECT_FLOAT_EQ(float(runner.position().y), float(c.end.y)) << c.what;
    EXPECT_FALSE(runner.isMoving()) << c.what;

    // The last step's displacement reads until the world clears it on the
    // frame after the track ended.
    const bool moved = steps.back().x != 0.0 || steps.back().y != 0.0;
    EXPECT_EQ(runner.hasLeftoverVelocity(), moved) << c.what;
    worldFrame(runner);
    EXPECT_EQ(runner.velocity().x, 0.0) << c.what;
    EXPECT_EQ(runner.velocity().y, 0.0) << c.what;
    EXPECT_FLOAT_EQ(float(runner.position().x), float(c.end.x)) << c.what;
  }
}

TEST_F(RunnerTest, AcceleratedTrackCoversTheSameDistanceFrameByFrame) {
  Runner runner(Point3D{});
  const Track track{{10}, {5}, {}, {1}, {}};
  runner.startMotion(track.frames, track.vx, track.vy, track.ax, track.ay);
  double x = 0.0;
  for (int t = 0; t < 10; ++t) {
    runner.update();
    x += 2.0 * (t + 0.5) / 10.0 * 5.0;
    EXPECT_NEAR(runner.position().x, x, 1e-6) << "frame " << t + 1;
  }
  EXPECT_EQ(runner.position().x, 50.0);
}

TEST_F(RunnerTest, PredictPathCountsNormalFramesAndIsEmptyWhenTheTrackEndsWithinIt) {
  const struct {
    const char* what;
    Track track;
    bool slow;
    int framesRun;  // world frames before the prediction
    int32_t n;
    std::vector<Point3D> path;
  } cases[] = {
      {"three frames left", {{10}, {5}, {}, {}, {}}, false, 7, 3, {{5, 0, 0}, {10, 0, 0}, {15, 0, 0}}},
      {"two frames left", {{10}, {5}, {}, {}, {}}, false, 8, 3, {}},
      {"nothing asked", {{10}, {5}, {}, {}, {}}, false, 0, 0, {}},
      {"accelerating", {{10}, {5}, {2}, {1}, {}}, false, 0, 3, {{0.5, 2, 0}, {2, 4, 0}, {4.5, 6, 0}}},
      {"slow mode predicts at normal speed", {{10}, {5}, {}, {}, {}}, true, 15, 2, {{5, 0, 0}, {10, 0, 0}}},
      {"into the next segment", {{5, 5}, {1, -1}, {}, {}, {}}, false, 3, 3, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      // The frame counter runs on across the change, so the next segment's
      // first predicted frame is already past its end.
      {"counter not set back", {{5, 5}, {1, -1}, {}, {}, {}}, false, 3, 4, {}},
      {"zero-frame segment", {{0, 10}, {3, 5}, {}, {}, {}}, false, 0, 3, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}},
  };
  for (const auto& c : cases) {
    GameSettings::instance()->setTimeFactor(c.slow);
    Runner runner(Point3D{});
    runner.startMotion(c.track.frames, c.track.vx, c.track.vy, c.track.ax, c.track.ay);
    for (int i = 0; i < c.framesRun; ++i) worldFrame(runner);
    const std::vector<Point3D> path = runner.predictPath(c.n);
    ASSERT_EQ(path.size(), c.path.size()) << c.what;
    for (size_t i = 0; i < path.size(); ++i) {
      EXPECT_DOUBLE_EQ(path[i].x, c.path[i].x) << c.what << ", point " << i;
      EXPECT_DOUBLE_EQ(path[i].y, c.path[i].y) << c.what << ", point " << i;
    }
  }
  Runner still(Point3D{});
  EXPECT_TRUE(still.predictPath(3).empty());
}

TEST_F(RunnerTest, AnEmptyFramesListNeverStarts) {
  Runner runner(Point3D{});
  const Floats none;
  const Floats five{5};
  runner.startMotion(none, five, five, none, none);
  EXPECT_FALSE(runner.isMoving());
  runner.startOwnMotion();  // no own track
  EXPECT_FALSE(runner.isMoving());

  // A running track is replaced, also by an empty one.
  const Floats ten{10};
  runner.startMotion(ten, five, none, none, none);
  worldFrame(runner);
  runner.startMotion(none, five, none, none, none);
  EXPECT_FALSE(runner.isMoving());
  EXPECT_EQ(runner.position().x, 5.0);
}

TEST_F(RunnerTest, ResetStopsAndWithToStartReturnsToTheSavedStart) {
  const Floats frames{10}, vx{5}, vy{-1}, none;
  for (const bool toStart : {true, false}) {
    Runner runner(Point3D{1, 2, 7});
    runner.placeAt(Point3D{10, 20, 0});
    EXPECT_EQ(RunnerTestAccess::placementOffset(runner).x, 10.0);
    runner.saveStartState(Point3D{999, 999, 0});  // the building's position is not used
    EXPECT_EQ(RunnerTestAccess::startPosition(runner).x, 11.0);
    EXPECT_EQ(RunnerTestAccess::startPosition(runner).y, 22.0);
    runner.startMotion(frames, vx, vy, none, none);
    for (int i = 0; i < 4; ++i) worldFrame(runner);
    runner.reset(toStart);
    EXPECT_FALSE(runner.isMoving());
    EXPECT_EQ(runner.velocity().x, 0.0);
    EXPECT_EQ(runner.velocity().y, 0.0);
    EXPECT_EQ(runner.position().x, toStart ? 11.0 : 31.0) << toStart;
    EXPECT_EQ(runner.position().y, toStart ? 22.0 : 18.0) << toStart;
    EXPECT_EQ(runner.position().z, 7.0);
  }
}

TEST_F(RunnerTest, MoveByNarrowsToFloat) {
  Runner runner(Point3D{0.1, 1e-9, 3});
  runner.moveBy(Point3D{0.2, 0, 5});
  EXPECT_EQ(runner.position().x, double(0.3f));
  EXPECT_EQ(runner.position().y, double(1e-9f));
  EXPECT_EQ(runner.position().z, 3.0);  // z untouched
  runner.setPosition(1.5f, -2.25f);
  EXPECT_EQ(runner.position().x, 1.5);
  EXPECT_EQ(runner.position().y, -2.25);
}

TEST_F(RunnerTest, LoadMotionReadsTheFiveListsAndKeepsTheElement) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(R"(<Set>
      <Platform FramesToMove="30|10|30" Vx="5|abc|" Vy="" NormAccelerationX="0|-0.5"/>
      <Platform Vy="2"/>
      <Platform/>
    </Set>)"));
  pugi::xml_node first = document.first_child().first_child();
  Runner runner(Point3D{});
  runner.loadMotion(first);
  EXPECT_EQ(RunnerTestAccess::elementNode(runner), first);
  EXPECT_EQ(runner.motion().framesToMove, (Floats{30, 10, 30}));
  EXPECT_EQ(runner.motion().vx, (Floats{5, 0, 0}));
  EXPECT_EQ(runner.motion().vy, (Floats{0}));  // present but empty
  EXPECT_EQ(runner.motion().normAccelerationX, (Floats{0, -0.5}));
  EXPECT_TRUE(runner.motion().normAccelerationY.empty());

  // An attribute a later element lacks leaves its list as it was.
  runner.loadMotion(first.next_sibling());
  EXPECT_EQ(RunnerTestAccess::elementNode(runner), first.next_sibling());
  EXPECT_EQ(runner.motion().framesToMove, (Floats{30, 10, 30}));
  EXPECT_EQ(runner.motion().vy, (Floats{2}));

  runner.startOwnMotion();
  ASSERT_TRUE(runner.isMoving());
  for (int i = 0; i < 70; ++i) worldFrame(runner);
  EXPECT_FALSE(runner.isMoving());
  EXPECT_EQ(runner.position().x, 150.0);  // 30 frames of 5, the other segments still in x
  EXPECT_EQ(runner.position().y, 60.0);   // 2 per frame in the first segment only

  Runner bare(Point3D{});
  bare.loadMotion(first.next_sibling().next_sibling());
  EXPECT_TRUE(bare.motion().framesToMove.empty());
  bare.startOwnMotion();
  EXPECT_FALSE(bare.isMoving());
}

TEST(RunnerListsTest, CopyZeroFillPadsOrCutsToExactlyN) {
  const struct {
    Floats source;
    size_t n;
    Floats target;
  } cases[] = {
      {{1, 2, 3}, 2, {1, 2}}, {{1}, 3, {1, 0, 0}}, {{}, 2, {0, 0}}, {{4, 5}, 0, {}},
  };
  for (const auto& c : cases) {
    Floats target{9, 9, 9, 9};
    Runner::copyZeroFill(c.source, c.n, target);
    EXPECT_EQ(target, c.target);
  }
}

}  // namespace
