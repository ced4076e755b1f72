// The move controller's start of a move and its playback: a hand-worked
// trace of a walk, a restart by its end and a jump by a key; the seed
// frames, facing, trajectories, heels and pinned nodes of a start; the
// tick counts of the spline; the platform carry; and data the start
// refuses.
#include <gtest/gtest.h>

#include "module/game/body/detector.h"
#include "module/game/body/moves/move_event_kind.h"
#include "module/game/body/moves/move_interval.h"
#include "module/game/body/moves/test/move_test_rig.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/move_controller_access.h"
#include "module/game/world/runners/platform_runner.h"

namespace {

using Frames = std::vector<bodysample::FramePoints>;

// A body of one node, NPivot at (100, 50), the body most of these tests start from.
const std::string kLoneNode = bodyScene(bodyNode("NPivot", 100, 50));

// One point per frame (file space, y up).
Frames pivotFrames(const std::vector<std::pair<float, float>>& points) {
  Frames frames;
  // Each pair becomes a frame of one point at z 0, so the pivot is point 0.
  for (const auto& [x, y] : points) frames.push_back({{x, y, 0}});
  return frames;
}

class MoveControllerPlaybackTest : public MoveRigTest {};

TEST_F(MoveControllerPlaybackTest, AWalkRestartsByItsEndAndAKeyTurnsItIntoAJump) {
  // Walk's file frames at x 0 to 30 are placed so the first sits on the pivot. This gives key
  // frames 100 to 130 after two seeds at 100, and with MidFrames 1 each segment takes two ticks.
  loadMoves(R"(<Walk FileName="walk.bin" MidFrames="1" PivotNode="NPivot">
                 <Interval Start="0" End="2">
                   <OnEnd><Reactions><Walk/></Reactions></OnEnd>
                   <Keys Key1="1" PressType="1"><Reactions><Jump/></Reactions></Keys>
                 </Interval>
               </Walk>
               <Jump FileName="jump.bin" MidFrames="1" PivotNode="NPivot" Binding="1" VelocityX="3" VelocityY="-4"
                     Gravity="1"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}, {20, 0}, {30, 0}})},
             {"jump.bin", pivotFrames({{0, 0}, {0, 0}, {0, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  const ModelNode& pivot = human.node("NPivot");
  human.start("Walk");

  // Ticks 1 and 2 play the curve through both seeds and the first key frame, all at 100, and ticks
  // 3 and 4 come from 100, 100, 110. The interval ends at frame 2 on tick 8, and tick 9 restarts
  // the walk with seeds at 125 ± 5 from the body's motion, so it runs from 125 toward 130.
  const struct {
    int tick;
    double x, y;
    int32_t frame;
  } trace[] = {
      {1, 100, 50, 0},         {2, 100, 50, 0},     {3, 101.25, 50, 0},  {4, 105, 50, 0},
      {5, 110, 50, 0},         {6, 115, 50, 1},     {7, 120, 50, 1},     {8, 125, 50, 2},
      {9, 128.75, 50, 0},      {10, 130, 50, 0},    {11, 131.25, 50, 0}, {12, 132.5625, 49.5, 0},
      {13, 134, 48, 0},        {14, 135.5, 46.125, 0}, {15, 137, 44.5, 0}, {16, 138.5, 43.125, 0},
      {17, 140, 42, 1},
  };
  for (const auto& step : trace) {
    SCOPED_TRACE("tick " + std::to_string(step.tick));
    // The key set before tick 12 starts the jump from 131.25, moving 1.25 a tick, with seeds 130
    // and 132.5. The path follows at x 135.5, 138.5, 141.5 and y 46, 43, 41, as the y velocity
    // goes -4, -3, -2 under gravity 1, so tick 12 is the curve through 130, 132.5, 135.5 and 50,
    // 50, 46.
    if (step.tick == 12) human.keys.set(keys(1));
    controller.tick();
    EXPECT_NEAR(pivot.position().x, step.x, 1e-6);
    EXPECT_NEAR(pivot.position().y, step.y, 1e-6);
    EXPECT_EQ(controller.currentFrame(), step.frame);
    EXPECT_TRUE(controller.isRunning());
    if (step.tick == 9) {
      EXPECT_EQ(human.calls.back(), "playTransition Walk") << "its end starts it again";
    }
    if (step.tick == 12) {
      EXPECT_EQ(controller.moveName(), "Jump");
      EXPECT_EQ(human.keys.held(), nullptr) << "the key used is gone";
      EXPECT_EQ(logLines().back(), "clearAnimation");
    }
  }
  // Only the key frames 138.5 and 141.5 are left, so this tick stops without moving the pivot from
  // 140.
  controller.tick();
  EXPECT_FALSE(controller.isRunning()) << "tick 18: the jump's key frames are used up";
  EXPECT_EQ(pivot.position().x, 140.0);
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(*Achievements::instance())->value, 0)
      << "no collision move: the run is clean";
}

TEST_F(MoveControllerPlaybackTest, OnlyThePlayersCollisionMovesSpoilTheCleanRun) {
  // The two moves differ only in name: TableCollision spoils the clean run, Walk does not.
  loadMoves(R"(<TableCollision FileName="walk.bin" PivotNode="NPivot"/><Walk FileName="walk.bin" PivotNode="NPivot"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}})}});
  const AchievementDef& pure = *AchievementsTestAccess::getCleanRunAchievement(*Achievements::instance());
  TestHuman pursuer(kLoneNode);
  // This body is not the player.
  pursuer.player = false;
  pursuer.start("TableCollision");
  EXPECT_EQ(pure.value, 0) << "a pursuer's collision move does not count";
  TestHuman player(kLoneNode);
  player.start("Walk");
  EXPECT_EQ(pure.value, 0);
  player.start("TableCollision");
  EXPECT_EQ(pure.value, 1);
  TestHuman nextRun(kLoneNode);
  EXPECT_EQ(pure.value, 0) << "a body's new controller starts the run clean";
}

TEST_F(MoveControllerPlaybackTest, TheSeedFramesContinueTheBodysMotionOverTheLastMovesSegment) {
  loadMoves(R"(<Walk FileName="walk.bin" MidFrames="1" PivotNode="NPivot"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}, {20, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  ModelNode& pivot = human.node("NPivot");

  // The body moves 2 a tick on x; before any segment has played, the seeds lie 1 either side of
  // 100.
  pivot.setPreviousXYZ(98, 50, 0);
  human.start("Walk");
  ASSERT_EQ(MoveControllerTestAccess::seedFrames(controller).size(), 2u);
  EXPECT_EQ(MoveControllerTestAccess::seedFrames(controller)[0][0].x, 99.0f)
      << "no segment played yet: half the velocity back";
  EXPECT_EQ(MoveControllerTestAccess::seedFrames(controller)[1][0].x, 101.0f);

  controller.tick();  // a segment of MidFrames 1
  ASSERT_EQ(controller.midFrames(), 1);
  // After one segment the same motion puts the seeds a whole 2 either side. The frames are then
  // offset so the first key frame's pivot is at 102 and the next is ten on, as in the file.
  pivot.setPositionXYZ(100, 50, 0);
  pivot.setPreviousXYZ(98, 50, 0);
  human.start("Walk");
  const std::deque<MoveFrame>& frames = MoveControllerTestAccess::keyFrames(controller);
  // Two seeds and the file's three frames.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0][0].x, 98.0f) << "c - (2, 0)";
  EXPECT_EQ(frames[1][0].x, 102.0f) << "c + (2, 0)";
  EXPECT_EQ(frames[2][0].x, 102.0f) << "the first key frame's pivot where the body heads";
  EXPECT_EQ(frames[3][0].x, 112.0f);
  EXPECT_EQ(frames[0][0].y, 50.0f);
}

TEST_F(MoveControllerPlaybackTest, AReverseStartMirrorsTheFramesAndTwoTurnTheBodyBack) {
  loadMoves(R"(<Walk FileName="walk.bin" PivotNode="NPivot"/>)", {{"walk.bin", pivotFrames({{0, 0}, {10, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  // A reverse start turns a body facing 1 to facing -1.
  human.start("Walk", true);
  EXPECT_EQ(controller.direction(), -1);
  EXPECT_TRUE(MoveControllerTestAccess::isReversed(controller));
  // The first key frame stays on the pivot at 100, while the file's 10 becomes -10 and lands on
  // 90.
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[2][0].x, 100.0f);
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[3][0].x, 90.0f) << "x mirrored about 0 before the offset";
  // A second reverse start turns it back to 1, and the frames again run to 110.
  human.start("Walk", true);
  EXPECT_EQ(controller.direction(), 1);
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[3][0].x, 110.0f);
  // A plain start keeps the facing and clears the reversed flag.
  human.start("Walk", false);
  EXPECT_EQ(controller.direction(), 1);
  EXPECT_FALSE(MoveControllerTestAccess::isReversed(controller));
}

TEST_F(MoveControllerPlaybackTest, ABindingMoveOfType2ContinuesTheTrajectoryOfTheOneBefore) {
  loadMoves(R"(<Rise FileName="three.bin" PivotNode="NPivot" Type="2" Binding="1" VelocityX="3" VelocityY="-4"
                     Gravity="1" MidFrames="1"/>
               <Fall FileName="three.bin" PivotNode="NPivot" Type="2" Binding="1" VelocityX="50" VelocityY="50"
                     Gravity="2" MidFrames="1"/>
               <Hop FileName="three.bin" PivotNode="NPivot" Binding="1" VelocityX="50" VelocityY="50" Gravity="2"
                    MidFrames="1"/>)",
            {{"three.bin", pivotFrames({{0, 0}, {0, 0}, {0, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  // Each path point adds the velocity to the one before, and gravity 1 adds 1 to the y velocity
  // after each point: 46, 43, 41.
  human.start("Rise");
  // Pivot key frames (100, 50) + (3, -4), then (3, -3), then (3, -2).
  const std::vector<Point3F>& path = MoveControllerTestAccess::trajectoryPoints(controller);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0].x, 103.0f);
  EXPECT_EQ(path[0].y, 46.0f);
  EXPECT_EQ(path[1].y, 43.0f);
  EXPECT_EQ(path[2].y, 41.0f);
  // Four ticks play two segments of two ticks each.
  for (int i = 0; i < 4; ++i) controller.tick();
  ASSERT_EQ(MoveControllerTestAccess::stepCount(controller), 2);

  // Entry 1 (stepCount - 1): from (106, 43) with (3, -2), under Fall's gravity.
  human.start("Fall");
  ASSERT_EQ(MoveControllerTestAccess::trajectoryPoints(controller).size(), 3u);
  EXPECT_EQ(MoveControllerTestAccess::trajectoryPoints(controller)[0].x, 109.0f);
  EXPECT_EQ(MoveControllerTestAccess::trajectoryPoints(controller)[0].y, 41.0f);
  EXPECT_EQ(MoveControllerTestAccess::trajectoryVelocities(controller)[0].y, 0.0f) << "-2 + Fall's gravity 2";
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[2][0].y, 41.0f) << "the frames follow the path";

  // A move of another type starts its own path from the seed.
  human.start("Hop");
  // Hop's first path point lies its own VelocityX of 50 past the second seed.
  EXPECT_EQ(MoveControllerTestAccess::trajectoryPoints(controller)[0].x -
                MoveControllerTestAccess::keyFrames(controller)[1][0].x,
            50.0f);
}

TEST_F(MoveControllerPlaybackTest, AContinuationWithoutTheRecordedEntryStartsItsOwnPath) {
  // Rise is of Type 2 but keeps no path: there is no entry to go on from.
  loadMoves(R"(<Rise FileName="three.bin" PivotNode="NPivot" Type="2" MidFrames="1"/>
               <Fall FileName="three.bin" PivotNode="NPivot" Type="2" Binding="1" VelocityX="7" MidFrames="1"/>)",
            {{"three.bin", pivotFrames({{0, 0}, {0, 0}, {0, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  // Rise has no Binding, so its path stays empty while two steps play.
  human.start("Rise");
  for (int i = 0; i < 4; ++i) controller.tick();
  ASSERT_EQ(MoveControllerTestAccess::stepCount(controller), 2);
  ASSERT_TRUE(MoveControllerTestAccess::trajectoryPoints(controller).empty());
  // Fall asks for entry 1 of an empty path, logs the miss, and begins from its own first key frame
  // at 100.
  human.start("Fall");
  ASSERT_EQ(MoveControllerTestAccess::trajectoryVelocities(controller).size(), 3u);
  EXPECT_EQ(MoveControllerTestAccess::trajectoryVelocities(controller)[0].x, 7.0f) << "Fall's own velocity";
  EXPECT_EQ(MoveControllerTestAccess::trajectoryPoints(controller)[0].x, 107.0f) << "from its own first key frame";
  EXPECT_TRUE(controller.isRunning());
  EXPECT_NE(logLines().back().find("no trajectory entry 1"), std::string::npos) << logLines().back();
}

TEST_F(MoveControllerPlaybackTest, SwappedHeelsExchangeTheLeftAndRightNodesAndThePivot) {
  const std::string body =
      bodyScene(bodyNode("NHeel_1", 90, 100) + bodyNode("NHeel_2", 110, 100) + bodyNode("NHand_1", 80, 40) +
                bodyNode("NHand_2", 120, 40) + bodyNode("NTail_1", 100, 60) + bodyNode("NHead", 100, 0));
  // The frame's heels stand the other way round from the body's.
  const Frames frame = {{{30, 0, 0}, {10, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}}};
  loadMoves(R"(<Turn FileName="turn.bin" PivotNode="NHeel_1" Mirror="1"/>
               <Same FileName="turn.bin" PivotNode="NHeel_2"/>)",
            {{"turn.bin", frame}});
  // With Mirror set and the frame's heels reversed against the body's, the start marks the heels
  // swapped and names NHeel_2, index 1, as the pivot.
  TestHuman human(body);
  MoveController& controller = *human.controller;
  human.start("Turn");
  ASSERT_TRUE(MoveControllerTestAccess::heelsSwapped(controller));
  EXPECT_EQ(MoveControllerTestAccess::pivotName(controller), "NHeel_2");
  EXPECT_EQ(MoveControllerTestAccess::pivotIndex(controller), 1);
  // Offset (90, 100) - (30, 0); then the pairs trade places.
  const MoveFrame& first = MoveControllerTestAccess::keyFrames(controller)[2];
  // Before the trade, the six points sit at x 90, 70, 61, 62, 63 and 64.
  EXPECT_EQ(first[0].x, 70.0f) << "NHeel_1 took NHeel_2's point";
  EXPECT_EQ(first[1].x, 90.0f);
  EXPECT_EQ(first[2].x, 62.0f) << "NHand_1 took NHand_2's point";
  EXPECT_EQ(first[3].x, 61.0f);
  EXPECT_EQ(first[4].x, 63.0f) << "NTail_1 has no partner";
  EXPECT_EQ(first[5].x, 64.0f) << "NHead is no pair";

  // Without Mirror the swap stays as it was: a pivot NHeel_2 becomes NHeel_1.
  human.start("Same");
  EXPECT_TRUE(MoveControllerTestAccess::heelsSwapped(controller));
  EXPECT_EQ(MoveControllerTestAccess::pivotName(controller), "NHeel_1");
}

TEST_F(MoveControllerPlaybackTest, TheNodesOfATransitionArePinnedToTheNextMovesFirstFrame) {
  const std::string body = bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("NHand", 130, 20));
  loadMoves(R"(<Grab FileName="grab.bin" PivotNode="NPivot"/>)",
            {{"grab.bin", {{{0, 0, 0}, {40, 10, 0}}, {{0, 0, 0}, {40, 10, 0}}}}});
  TestHuman human(body);
  MoveController& controller = *human.controller;
  human.start("Grab");
  // NodesWI names the hand to pin and a name the body does not have.
  const std::vector<MoveTransition*> taken = parseTransitions(R"(<Grab NodesWI="NHand|NMissing"/>)");
  // The hand is moved away first, so only the pin can put it back on the frame's point.
  human.node("NHand").setPositionXYZ(0, 0, 0);
  controller.applyTransition(taken[0], kMoveEventOnEnd);
  EXPECT_EQ(MoveControllerTestAccess::bindings(controller), nullptr) << "used by the start";
  // The hand's point of the first key frame: (40, -10) + (100, 50).
  for (size_t seed = 0; seed < 2; ++seed) {
    EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[seed][1].x, 140.0f);
    EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[seed][1].y, 40.0f);
  }
  EXPECT_EQ(human.node("NHand").position().x, 140.0);
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[0][0].x, 100.0f) << "the pivot's seed is its own";
}

TEST_F(MoveControllerPlaybackTest, EachKeyFrameTakesMidFramesPlusOneTicksStretchedBySlowMotion) {
  loadMoves(R"(<Slow FileName="four.bin" PivotNode="NPivot" MidFrames="2"/>)",
            {{"four.bin", pivotFrames({{0, 0}, {10, 0}, {20, 0}, {30, 0}})}});
  // Slow motion stretches MidFrames 2 to 20, which gives 21 ticks for each key frame.
  GameSettings::instance()->setTimeFactor(true);
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  human.start("Slow");
  // The first tick builds a 21-point segment and plays one point.
  controller.tick();
  EXPECT_EQ(controller.midFrames(), 20);
  // Twenty more ticks drain it, which counts one step.
  for (int i = 1; i < 21; ++i) controller.tick();
  EXPECT_EQ(MoveControllerTestAccess::stepCount(controller), 1) << "21 ticks a key frame";
  // The 22nd tick builds the next segment and plays one of its 21 points.
  controller.tick();
  EXPECT_EQ(MoveControllerTestAccess::nodeQueues(controller)[0].size(), 20u);
}

TEST_F(MoveControllerPlaybackTest, OneKeyFramePlaysOneSegmentAndNoneStopsAtOnce) {
  loadMoves(R"(<One FileName="walk.bin" PivotNode="NPivot" FirstFrame="1" EndFrame="1" MidFrames="1"/>
               <None FileName="walk.bin" PivotNode="NPivot" FirstFrame="5"/>
               <Empty FileName="nothing.bin" PivotNode="NPivot"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}, {20, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  const ModelNode& pivot = human.node("NPivot");

  // FirstFrame and EndFrame 1 keep one file frame, so the start holds two seeds and one key frame,
  // all at 100 for a still body.
  human.start("One");
  ASSERT_EQ(MoveControllerTestAccess::keyFrames(controller).size(), 3u);
  // The first tick builds the only segment, leaving two key frames; this tick and the next play
  // its two points.
  controller.tick();
  controller.tick();
  EXPECT_TRUE(controller.isRunning());
  EXPECT_EQ(pivot.position().x, 100.0);
  // The third tick finds the queue empty and two key frames left, and stops.
  controller.tick();
  EXPECT_FALSE(controller.isRunning()) << "the tick after the segment's two steps";

  // None starts past the file's three frames, and Empty names a file not given to the rig.
  for (const char* name : {"None", "Empty"}) {
    SCOPED_TRACE(name);
    // A motion of 1 a tick moves the seeds off 100, but no segment is ever built from them.
    human.node("NPivot").setPreviousXYZ(99, 50, 0);
    human.start(name);
    EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller).size(), 2u) << "the seed frames alone";
    EXPECT_NE(logLines().back().find("no key frames"), std::string::npos) << logLines().back();
    EXPECT_TRUE(controller.isRunning());
    controller.tick();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_EQ(pivot.position().x, 100.0) << "the body is not moved";
  }
}

TEST_F(MoveControllerPlaybackTest, APivotThatIsNoPointOfTheFramesRefusesTheStart) {
  loadMoves(R"(<Nameless FileName="walk.bin" PivotNode="NMissing"/>
               <Short FileName="short.bin" PivotNode="NHand"/>
               <Walk FileName="walk.bin" PivotNode="NPivot"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}})}, {"short.bin", pivotFrames({{0, 0}})}});
  // Nameless names a pivot the body lacks; Short names NHand, point 1, while its frames hold one
  // point.
  TestHuman human(bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("NHand", 130, 20)));
  MoveController& controller = *human.controller;
  for (const char* name : {"Nameless", "Short"}) {
    SCOPED_TRACE(name);
    // Walk runs first, so the refusal is seen to stop a running move and drop its key frames.
    human.start("Walk");
    human.start(name);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(MoveControllerTestAccess::isListening(controller));
    EXPECT_TRUE(MoveControllerTestAccess::keyFrames(controller).empty());
    EXPECT_NE(logLines().back().find("does not start"), std::string::npos) << logLines().back();
    // A tick after the refusal moves nothing.
    controller.tick();
    EXPECT_EQ(human.node("NPivot").position().x, 100.0);
  }
  // Nothing starts for a record without a move, or no record.
  const PlayRecord empty{};
  controller.beginMove(&empty);
  EXPECT_EQ(logLines().back(), "no move to begin: nothing starts");
  controller.beginMove(nullptr);
  EXPECT_EQ(logLines().back(), "no move to begin: nothing starts");
  EXPECT_FALSE(controller.isRunning());
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(*Achievements::instance())->value, 0)
      << "no collision move began";
}

TEST_F(MoveControllerPlaybackTest, APlatformCarriesTheBodyItsQueuesFramesAndPath) {
  loadMoves(R"(<Ride FileName="walk.bin" PivotNode="NPivot" Binding="1" MidFrames="1">
                 <Interval Start="0" End="0" ConditionlessPlatformBoundC="1"/>
               </Ride>
               <Drift FileName="walk.bin" PivotNode="NPivot" MidFrames="1">
                 <Interval Start="0" End="0" NoPlatformBoundX="1"/>
               </Drift>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}, {20, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  auto platform = placedQuad(0, 100, 500, 20);
  human.start("Ride");
  // One tick builds a segment, so the queues, key frames and path all hold points to shift.
  controller.tick();
  ContactRecord hit;
  hit.runner = platform.get();
  hit.other = &human;
  controller.onCollision(hit, kContactPlatform);  // bound without a transition
  ASSERT_EQ(controller.platform(), platform.get());
  ASSERT_EQ(MoveControllerTestAccess::platformShift(controller), &platform->velocity());

  const Point3D before = human.node("NPivot").position();
  const float queued = float(MoveControllerTestAccess::nodeQueues(controller)[0].front().x);
  const float framed = MoveControllerTestAccess::keyFrames(controller)[0][0].x;
  const float path = MoveControllerTestAccess::trajectoryPoints(controller)[0].x;
  // The platform's velocity is still zero, so the carry returns before touching anything.
  controller.applyFrameShift();
  EXPECT_EQ(human.node("NPivot").position().x, before.x) << "a still platform moves nothing";
  EXPECT_EQ(human.shift.x, 0.0) << "nor tells the body";

  platform->moveBy({0, 0, 0});
  // Sets the velocity that the controller reads through platformShift_ to 3 a tick on x.
  const_cast<Point3D&>(platform->velocity()).set(3, 0, 0);
  controller.applyFrameShift();
  EXPECT_EQ(MoveControllerTestAccess::lastShift(controller).x, 3.0);
  EXPECT_EQ(human.node("NPivot").position().x, before.x + 3);
  EXPECT_EQ(human.node("NPivot").previousPosition().x, before.x + 3) << "no velocity from the carry";
  EXPECT_EQ(MoveControllerTestAccess::nodeQueues(controller)[0].front().x, queued + 3);
  EXPECT_EQ(MoveControllerTestAccess::keyFrames(controller)[0][0].x, framed + 3);
  EXPECT_EQ(MoveControllerTestAccess::trajectoryPoints(controller)[0].x, path + 3);
  EXPECT_EQ(human.shift.x, 3.0);

  // Where the move is not bound on x, the last displacement goes on.
  human.start("Drift");
  // Drift's interval keeps lastShift_ on x, so the 8 is neither applied nor recorded.
  const_cast<Point3D&>(platform->velocity()).set(8, 0, 0);
  const double at = human.node("NPivot").position().x;
  controller.applyFrameShift();
  EXPECT_EQ(human.node("NPivot").position().x, at + 3);
  EXPECT_EQ(MoveControllerTestAccess::lastShift(controller).x, 3.0) << "kept";
}

TEST_F(MoveControllerPlaybackTest, AStartGivesTheDetectorsTheMovesHalfExtents) {
  loadMoves(R"(<Probe FileName="walk.bin" PivotNode="NPivot" DeltaDetectorH="6" DeltaDetectorV="40"/>)",
            {{"walk.bin", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}}});
  TestHuman human(bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("DetectorH", 120, 90) +
                            bodyNode("DetectorV", 100, 95)));
  // The start sets the horizontal detector's delta from DeltaDetectorH and the vertical one's from
  // DeltaDetectorV.
  human.start("Probe");
  EXPECT_EQ(human.body()->horizontalDetector()->delta().x, 6.0);
  EXPECT_EQ(human.body()->verticalDetector()->delta().y, 40.0);
  EXPECT_EQ(human.controller->autoPositionDetectorH(), -1.0f);
}

TEST_F(MoveControllerPlaybackTest, TheBoundsOfTheCurrentIntervalFollowTheFacing) {
  loadMoves(R"(<Crouch FileName="walk.bin" PivotNode="NPivot">
                 <Interval Start="0" End="0" LT="-10|-20" RB="30|40"/>
               </Crouch>
               <Stand FileName="walk.bin" PivotNode="NPivot"/>)",
            {{"walk.bin", pivotFrames({{0, 0}, {10, 0}})}});
  TestHuman human(kLoneNode);
  MoveController& controller = *human.controller;
  // LT -10|-20 and RB 30|40 give a rect from x -10, 40 wide, while facing 1.
  human.start("Crouch");
  scene2d::CCRect bounds = controller.bounds();
  EXPECT_EQ(bounds.origin.x, -10.0f);
  EXPECT_EQ(bounds.size.width, 40.0f);
  // Facing -1 the left bounds apply, spanning x -30 to 10.
  human.start("Crouch", true);
  bounds = controller.bounds();
  EXPECT_EQ(bounds.origin.x, -30.0f) << "mirrored about x = 0";
  EXPECT_EQ(bounds.size.width, 40.0f);
  // Stand has no interval with bounds, so the body's own bounds apply.
  human.start("Stand");
  bounds = controller.bounds();
  EXPECT_EQ(bounds.origin.x, -200.0f) << "the body's own square";
}

}  // namespace
