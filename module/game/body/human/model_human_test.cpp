// The human body: its start delay and end countdown, one end code per
// run, which platform hits kill it (and what a fall of the player does
// that a pursuer's does not), "Death" transitions, the detector nodes'
// placement, its bounds, items, tricks and score, and the restart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/test/geometry_printers.h"
#include "module/game/body/detector.h"
#include "module/game/body/hit_record.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_solver.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/model_human_access.h"
#include "module/game/test/run_statistics_access.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"
#include "module/game/world/triggers/triggers_birth.h"

namespace {

// Every test gets the sample moves and the fall sound, so the sounds onHit plays can be read back
// with soundsPlayed.
class ModelHumanTest : public HumanTest {
 protected:
  void SetUp() override {
    HumanTest::SetUp();
    loadSampleMoves();
    putSound("bodyfall1.wav");
  }

  // Spawned at (0, -100) and past its start delay.
  ModelHuman& started(bool player) {
    ParticipantDescriptor& descriptor = participant(player ? "Runner" : "Bot", player);
    ModelHuman& body = human(descriptor);
    PlacedSpawn spawn(0, -100);
    body.spawnAt(spawn.get());
    body.update();
    return body;
  }

  // Only the runner and the other body are set, since onHit reads nothing of the contact but its
  // runner; the name matches the one collideEdges gives.
  static std::unique_ptr<HitRecord> hitOn(QuadRunner* platform, ModelHuman& body) {
    auto hit = std::make_unique<HitRecord>();
    hit->contact.runner = platform;
    hit->contact.other = &body;
    hit->name = "collision_platform";
    return hit;
  }

  // The dispatcher's ticks from now on are counted by its birth handler,
  // waiting for a respawn that never comes.
  void countTicks(ModelHuman& body) {
    // Arming the birth handler with a trigger whose time is never reached makes it count each
    // dispatcher tick without ever firing.
    body.triggerDispatcher()->getBirthHandler()->arm(neverBorn_.get());
  }
  // Frames of dispatcher ticks: the frames whose update went past the wait.
  static int ticks(const ModelHuman& body) { return body.triggerDispatcher()->getBirthHandler()->counter(); }

  const std::unique_ptr<TriggerRunnerBirth> neverBorn_ =
      makeTestTrigger<TriggerRunnerBirth>("never", kTriggerBirth, 0, 0, 10, 10, R"(Time="1e9")");
};

TEST_F(ModelHumanTest, TheStartDelayWaitsTimeTimesSixtyFramesTimesTheTimeFactor) {
  struct Case {
    float time;
    bool slow;
    int waited;
  };
  // Cases: 2 s at normal speed waits 120 frames; the slow factor's 1200 follows from the same 2 ×
  // 60 times a factor ten times larger; a 0 delay starts on the first update.
  for (const Case& c : {Case{2.0f, false, 120}, Case{2.0f, true, 1200}, Case{0.0f, false, 0}}) {
    SCOPED_TRACE(c.waited);
    GameSettings::instance()->setTimeFactor(c.slow);
    ParticipantDescriptor& descriptor = participant("Runner", true);
    descriptor.startDelay = c.time;
    ModelHuman& body = human(descriptor);
    // Not spawned, so the update returns at once.
    body.update();
    EXPECT_EQ(ticks(body), 0) << "not in the world: nothing";
    PlacedSpawn spawn(0, 0);
    body.spawnAt(spawn.get());
    countTicks(body);
    // Each of these updates returns early while the counter is below the wait.
    for (int frame = 0; frame < c.waited; ++frame) body.update();
    EXPECT_EQ(ticks(body), 0);
    EXPECT_FALSE(body.isStarted());
    EXPECT_FALSE(body.isInPlay());
    // The first update past the wait starts the body and ticks the dispatcher once.
    body.update();
    EXPECT_EQ(ticks(body), 1) << "the first physics frame";
    EXPECT_TRUE(body.isStarted());
    EXPECT_TRUE(body.isInPlay());
  }
}

TEST_F(ModelHumanTest, AFinishedBodyLeavesTheWorldAfterItsLifeTimeFramesOrNeverForLifeTimeZero) {
  struct Case {
    float lifeFrames;
    int leavesAfter;  // 0: never
  };
  // 120 and 30 frames each take the body out after exactly that many updates; 0 never does, since
  // the countdown goes below zero.
  for (const Case& c : {Case{120.0f, 120}, Case{30.0f, 30}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.lifeFrames);
    ModelHuman& body = started(false);
    body.participant()->lifeTime = c.lifeFrames;
    // Needed so the countdown is recomputed from the new LifeTime; the constructor used the old
    // one.
    body.resetForRun();
    PlacedSpawn spawn(0, 0);
    body.spawnAt(spawn.get());
    body.update();
    body.activate();
    int frames = 0;
    // The 500-frame guard ends the loop for the LifeTime-0 case, which never leaves.
    while (body.isActive() && frames < 500) {
      body.update();
      ++frames;
    }
    if (c.leavesAfter) {
      EXPECT_EQ(frames, c.leavesAfter);
      EXPECT_FALSE(body.isInPlay());
    } else {
      EXPECT_TRUE(body.isActive()) << "the countdown steps past 0";
      EXPECT_LT(ModelHumanTestAccess::endCountdown(body), 0);
    }
  }
}

TEST_F(ModelHumanTest, OnlyTheFirstEndCodeOfARunIsCounted) {
  ModelHuman& body = started(true);
  // Code 2 counts as a death by bone break; the 8 that follows is dropped.
  body.setEndCode(2);
  body.setEndCode(8);
  const RunStatistics& stats = body.statistics();
  EXPECT_EQ(stats.getDeaths(), 1);
  EXPECT_EQ(stats.getDeathBoneBreak(), 1);
  EXPECT_EQ(stats.getDeathsFromHunter(), 0) << "the taser's code came second";
  body.resetForRun();
  // After the restart a new code counts again, and 4 is counted as a death from a hunter.
  body.setEndCode(4);
  EXPECT_EQ(stats.getDeaths(), 2);
  EXPECT_EQ(stats.getDeathsFromHunter(), 1);
}

TEST_F(ModelHumanTest, AHitIsAbsorbedOnTheSafeDetectorsPlatformAndKillsThePlayerOnAnother) {
  ModelHuman& body = started(true);
  body.startMove(findMove("Run"), 0, -1);
  ASSERT_TRUE(body.isControllerRunning());
  auto standing = platformAt(-100, 0, 200, 50);
  auto wall = platformAt(50, -200, 20, 200);
  Detector& vertical = *body.body()->verticalDetector();
  // The vertical detector touches the standing platform and is safe, so hits on that platform are
  // absorbed.
  vertical.node()->setContact(standing.get());
  vertical.setSafe(true);

  // Clearing the output leaves only this test's log lines.
  host().output.clear();
  body.onHit(hitOn(standing.get(), body));
  EXPECT_FALSE(body.isRagdoll()) << "absorbed";
  EXPECT_TRUE(logLines().empty());
  // The frame is read before the fatal hit, because activate resets the controller.
  const int frame = body.moveController()->currentFrame();
  // The wall touches no safe detector, and the Run move neither absorbs nor takes the collision,
  // so the body falls.
  body.onHit(hitOn(wall.get(), body));
  EXPECT_TRUE(body.isRagdoll());
  EXPECT_TRUE(body.isFinished());
  EXPECT_FALSE(body.isControllerRunning());
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "saveH = 0, saveV = 0, saveI = 0");
  EXPECT_EQ(lines[1], "Frame = " + std::to_string(frame));
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"bodyfall1.wav"});
  EXPECT_TRUE(MainGame::instance()->isEnded()) << "the run ended by the death";
  EXPECT_EQ(body.statistics().getDeathBoneBreak(), 1);
}

TEST_F(ModelHumanTest, APursuerFallsSilentlyAndAnIdleBodyIgnoresHits) {
  ModelHuman& bot = started(false);
  auto wall = platformAt(50, -200, 20, 200);
  // Ignored, because the controller is not running yet.
  bot.onHit(hitOn(wall.get(), bot));
  EXPECT_FALSE(bot.isRagdoll()) << "no move playing: the hit is ignored";
  bot.startMove(findMove("Run"), 0, -1);
  // With a move playing the bot falls, but silently and without ending the game.
  bot.onHit(hitOn(wall.get(), bot));
  EXPECT_TRUE(bot.isRagdoll());
  EXPECT_TRUE(soundsPlayed().empty());
  EXPECT_FALSE(MainGame::instance()->isEnded());
}

TEST_F(ModelHumanTest, ADeathTransitionMakesARagdollButDeathInLowerCaseIsAMoveName) {
  ModelHuman& body = started(true);
  const auto lower = MoveTransition::fromList({"death", "0", "0"});
  // The lower-case name goes to the move lookup, finds no move, and nothing happens.
  body.playTransition(lower.get());
  EXPECT_FALSE(body.isRagdoll());
  EXPECT_FALSE(MainGame::instance()->isEnded());
  // Counted as a jump once its kind says so.
  findMove("Run")->setSubType(1);
  const int32_t jumps = body.statistics().getJumps();
  const auto run = MoveTransition::fromList({"Run", "0", "0"});
  body.playTransition(run.get());
  EXPECT_TRUE(body.isControllerRunning());
  EXPECT_EQ(body.moveController()->currentMove(), findMove("Run"));
  EXPECT_EQ(body.statistics().getJumps(), jumps + 1);

  const auto death = MoveTransition::fromList({"Death", "0", "0"});
  body.playTransition(death.get());
  EXPECT_TRUE(body.isRagdoll());
  EXPECT_FALSE(body.isControllerRunning());
  EXPECT_TRUE(MainGame::instance()->isEnded());
  EXPECT_EQ(body.statistics().getDeathBoneBreak(), 1);
  // A null transition is a no-op.
  body.playTransition(nullptr);
}

TEST_F(ModelHumanTest, TheDetectorNodesAreAheadOfTheComAndTheFrontToe) {
  struct Case {
    uint8_t reverse;
    double expectedH, expectedV;
  };
  // Toes at x 10 and -5; COM at x 0 moving 1 a frame; AutoPosition V 30.
  for (const Case& c : {Case{0, 14.0, 34.0}, Case{1, -1.0, -26.0}}) {
    SCOPED_TRACE(int(c.reverse));
    ModelHuman& body = started(true);
    // A reverse flag of 1 makes the body face −1, which flips both the front toe and the sign of
    // V.
    body.startMove(findMove("Run"), c.reverse, -1);
    ASSERT_EQ(body.direction(), c.reverse ? -1 : 1);
    ModelObject& object = *body.body();
    object.toe1Node()->setPositionXYZ(10, 0, 0);
    object.toe2Node()->setPositionXYZ(-5, 0, 0);
    // Previous x −1 and current x 0 give the COM a velocity of 1 a frame.
    object.comNode()->setPreviousXYZ(-1, -50, 0);
    object.comNode()->setPositionXYZ(0, -50, 0);
    object.detectorNodeH()->setPositionXYZ(0, 7, 0);
    object.detectorNodeH()->setPreviousXYZ(0, 7, 0);
    // H = 10 + 4 = 14 facing right or −5 + 4 = −1 facing left; V = 0 + 4 ± 30 = 34 or −26; V's y =
    // −50 + 4·0.
    body.placeDetectorNodes();
    EXPECT_DOUBLE_EQ(object.detectorNodeH()->position().x, c.expectedH);
    EXPECT_DOUBLE_EQ(object.detectorNodeH()->position().y, 7.0) << "its height stays";
    EXPECT_DOUBLE_EQ(object.detectorNodeH()->previousPosition().x, 0.0) << "no velocity given";
    EXPECT_DOUBLE_EQ(object.detectorNodeV()->position().x, c.expectedV);
    EXPECT_DOUBLE_EQ(object.detectorNodeV()->position().y, -50.0);
    // Each case needs a fresh body.
    humans_.clear();
  }
  // A move placing neither (Land: -1 and -1) leaves them where they are.
  ModelHuman& body = started(true);
  // Land places neither detector.
  body.startMove(findMove("Land"), 0, -1);
  ModelObject& object = *body.body();
  object.detectorNodeH()->setPositionXYZ(3, 4, 0);
  object.detectorNodeV()->setPositionXYZ(5, 6, 0);
  body.placeDetectorNodes();
  EXPECT_DOUBLE_EQ(object.detectorNodeH()->position().x, 3.0);
  EXPECT_DOUBLE_EQ(object.detectorNodeV()->position().x, 5.0);
}

TEST_F(ModelHumanTest, TheBoundsOfTheCollisibleNodesAndOfABodyWithoutAny) {
  const std::string body = bodyScene(
      bodyNode("NPivot", 100, 100) + bodyNode("A", -10, 60, R"(Collisible="1")") +
      bodyNode("B", 30, 5, R"(Collisible="1")") + bodyNode("C", 0, 20, R"(Collisible="1")"));
  ModelHuman& boxed = human(participant("Boxed", true, body));
  boxed.updateBounds();
  // Only A, B and C are collisible: x spans −10 to 30 and y 5 to 60, so the box is (−10, 5, 40,
  // 55). The pivot is left out.
  EXPECT_EQ(ModelHumanTestAccess::collisibleBounds(boxed), scene2d::CCRect(-10, 5, 40, 55));
  ModelHuman& bare = human(participant("Bare", true, bodyScene(bodyNode("NPivot", 100, 100))));
  bare.updateBounds();
  // With no collisible nodes the box is a zero rectangle.
  EXPECT_EQ(ModelHumanTestAccess::collisibleBounds(bare), scene2d::CCRect()) << "a zero box at the origin";
}

TEST_F(ModelHumanTest, TricksAreCollectedFromOpenTrickAreasAndTheScoreTruncatesAsItAdds) {
  ModelHuman& body = started(true);
  pugi::xml_document items;
  items.load_string("<Item Score='50.7'/><Item Score='10.2'/>");
  ItemRunner bonus(items.first_child()), small(items.last_child());
  body.addItem(&bonus);
  body.addItem(&small);
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  UserRecord::current()->addShopItem("Spin", "TRICK", false);
  PostedEvents posted;
  const auto open = makeTestTrigger<TriggerRunnerTrick>("flip", kTriggerTrick, 0, 0, 10, 10,
                                                        R"(ItemName="Flip" Score="25")");
  const auto closed = makeTestTrigger<TriggerRunnerTrick>("spin", kTriggerTrick, 0, 0, 10, 10,
                                                          R"(ItemName="Spin" Score="1000")");
  // Closing this trick area before the body enters it is why it is not collected.
  closed->deactivate(false);
  const auto other = makeTestTrigger<TriggerRunner>("zone", kTriggerAnimation, 0, 0, 10, 10);
  // The animation trigger is not a trick area, so it is not collected.
  for (TriggerRunner* trigger : std::vector<TriggerRunner*>{other.get(), closed.get(), open.get()})
    body.triggerDispatcher()->dispatchEnter(trigger);
  body.collectTricks();
  EXPECT_EQ(body.doneTricks(), std::vector<TriggerRunnerTrick*>{open.get()});
  EXPECT_FALSE(open->isOpen());
  // One event comes from closing the spin area and one from collecting flip.
  ASSERT_EQ(posted.trickShown.size(), 2u) << "each deactivation of a scoring trick";
  EXPECT_EQ(posted.trickShown[1]->name, "flip");
  // Item scores 50 + 10 = 60, and the trick's 25 gives 85.
  EXPECT_EQ(body.collectedScore(), 85) << "50.7 and 10.2 truncated, then truncate(60 + 25)";
  EXPECT_EQ(body.statistics().getBonuses(), 2);
  EXPECT_EQ(body.statistics().getTricks(), 1) << "the closed area is not counted";
}

TEST_F(ModelHumanTest, ARestartEmptiesTheItemsButKeepsCoinsTricksAndStatistics) {
  ModelHuman& body = started(true);
  pugi::xml_document items;
  // The second entry, Type 1, becomes the coin; its 7.5 shows in the coin statistic as 7.
  items.load_string("<Item Score='5'/><Item Type='1' Score='7.5'/>");
  ItemRunner bonus(items.first_child());
  body.addItem(&bonus);
  CoinRunner coin(items.last_child());
  body.addCoin(&coin);
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  const auto trick = makeTestTrigger<TriggerRunnerTrick>("flip", kTriggerTrick, 0, 0, 10, 10, R"(ItemName="Flip")");
  body.triggerDispatcher()->dispatchEnter(trick.get());
  body.collectTricks();
  body.setFrameShift(Point3D{2, 3, 0});
  body.activate();
  const RunStatistics& stats = body.statistics();
  // The restart empties the items and the active triggers, while the coin, the trick and all
  // statistics stay.
  body.resetForRun();
  EXPECT_TRUE(body.takenItems().empty());
  EXPECT_EQ(ModelHumanTestAccess::takenCoins(body).size(), 1u);
  EXPECT_EQ(body.doneTricks().size(), 1u);
  EXPECT_EQ(stats.getBonuses(), 1);
  EXPECT_EQ(stats.getCoins(), 7);
  EXPECT_EQ(stats.getTricks(), 1);
  EXPECT_TRUE(body.triggerDispatcher()->activeTriggers().empty());
  EXPECT_FALSE(body.isActive());
  EXPECT_FALSE(body.isStarted());
  EXPECT_FALSE(body.isFinished());
  EXPECT_FALSE(body.isRagdoll());
  // 120 is the sample's LifeTime, restored from the participant.
  EXPECT_EQ(ModelHumanTestAccess::endCountdown(body), 120);
  EXPECT_EQ(body.frameShift().x, 0.0);
  EXPECT_EQ(ModelHumanTestAccess::previousFrameShift(body).x, 0.0);
  // The loaded pose: the sample's pivot stands at (0, -76).
  EXPECT_DOUBLE_EQ(body.findNode("NPivot")->position().y, -76.0);
  humans_.clear();  // before the coin its statistics read
}

TEST_F(ModelHumanTest, APendingTransitionPlaysWhenTheBodyLeavesTheTriggerItNames) {
  ModelHuman& body = started(true);
  auto transition = MoveTransition::fromList({"Run", "0", "0"});
  // Transitions made from a list carry an empty trigger name.
  body.setPendingTransition(transition.get());
  const auto other = makeTestTrigger<TriggerRunner>("elsewhere", kTriggerNone, 0, 0, 10, 10);
  // A different name leaves the transition parked and no move started.
  body.playPendingTransition(other.get());
  EXPECT_FALSE(body.isControllerRunning());
  EXPECT_EQ(body.pendingTransition(), transition.get());
  // A transition made from a list names no trigger: it waits for one of
  // the empty name.
  const auto unnamed = makeTestTrigger<TriggerRunner>("", kTriggerNone, 0, 0, 10, 10);
  // An empty name matches, so Run starts and the pending transition is cleared.
  body.playPendingTransition(unnamed.get());
  EXPECT_TRUE(body.isControllerRunning());
  EXPECT_EQ(body.pendingTransition(), nullptr);
}

TEST_F(ModelHumanTest, OnlyThePlayersStatisticsReachTheActiveProfileWhenItsBodyGoes) {
  Move* jump = findMove("Run");
  jump->setSubType(1);
  // Three player bodies, three jumps in all.
  for (int i = 0; i < 3; ++i) started(true).statistics().countMove(jump);
  // Five pursuers, whose jumps stay in their own statistics.
  for (int i = 0; i < 5; ++i) started(false).statistics().countMove(jump);
  const int32_t before = UserRecord::current()->jumps;
  // Destroying the bodies passes the players' jumps to the profile.
  humans_.clear();
  EXPECT_EQ(UserRecord::current()->jumps, before + 3) << "the pursuer's jumps never count";
}

TEST_F(ModelHumanTest, AStartedPlayerCountsItsDistanceFromTheComEachFrame) {
  // From x = 0 to the COM after the first frame, then each frame's step,
  // summed as the statistics sum them.
  ModelHuman& body = started(true);
  // The first update counted the step from x 0 to this COM x.
  float lastX = float(body.findNode("COM")->position().x);
  float expected = std::fabs(lastX);
  // Distance is compared as float, summed as the statistics sum it.
  EXPECT_EQ(RunStatisticsTestAccess::getDistance(body.statistics()), expected);
  body.moveTo("NPivot", Point3D{40, -100, 0});
  for (int frame = 0; frame < 3; ++frame) {
    // Each update adds |x − previous x| of the COM.
    body.update();
    const float x = float(body.findNode("COM")->position().x);
    expected += std::fabs(x - lastX);
    lastX = x;
  }
  // Shows the move to x 40 was really counted.
  EXPECT_GT(expected, 30.0f);
  EXPECT_EQ(RunStatisticsTestAccess::getDistance(body.statistics()), expected);
  ModelHuman& bot = started(false);
  bot.moveTo("NPivot", Point3D{40, -100, 0});
  bot.update();
  // Only a player adds distance.
  EXPECT_EQ(RunStatisticsTestAccess::getDistance(bot.statistics()), 0.0f) << "a pursuer's distance is not counted";
}

TEST_F(ModelHumanTest, NodeDistanceBetweenBodies) {
  ModelHuman& a = started(true);
  ModelHuman& b = started(false);
  // Offsets of 3 and 4 put the COMs 5 apart.
  b.moveTo("COM", Point3D{a.findNode("COM")->position().x + 3, a.findNode("COM")->position().y + 4, 0});
  EXPECT_DOUBLE_EQ(modelNodeDistance(&a, "COM", &b, "COM"), 5.0);
  // A missing node gives the 1.7e308 result.
  EXPECT_EQ(modelNodeDistance(&a, "COM", &b, "Nowhere"), 1.7e308);
}

}  // namespace
