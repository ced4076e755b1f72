// The run-end arbiter with real bodies and the gameplay scene's stand-in,
// which records what the arbiter asks of it.
#include "module/game/world/run/main_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/game/world/base/unset_value.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/triggers/trigger_fixture.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture with a player body, a bot at (300, -100, 0), a camera following the player, and player
// input on. The arbiter is one shared instance, so each test and each case resets what it checks.
class MainGameTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    player = &spawned("Runner", true);
    bot = &spawned("Hunter", false, {300, -100, 0});
    // Following the player's camera target makes cameraDetached false at the start.
    camera.setTarget(player->body()->cameraTarget(), false);
    MainGame::instance()->setInputActive(true);
  }
  // A finish trigger with those attributes.
  TriggerRunnerCPoint* finishLine(const std::string& attributes = "") {
    // SubType 2 is fixed; any extra attributes, such as Time, are appended after it.
    return placed<TriggerRunnerCPoint>("finish", kTriggerCPoint, 0, 0, 10, 10, R"(SubType="2" )" + attributes).get();
  }
  // The camera counts as detached when it follows anything other than the player's target.
  bool cameraDetached() const { return camera.target() != player->body()->cameraTarget(); }

 public:
  GameCamera camera;
  ModelHuman* player = nullptr;
  ModelHuman* bot = nullptr;
  MainGame& arbiter = *MainGame::instance();
};

// Traces each kind of failure on the player: the end it schedules and its delay, whether the
// player goes ragdoll, whether the camera lets go, and which death counters rise by one.
TEST_F(MainGameTest, EachFailureRecordsItsCodeAndAsksForTheRestartAfterItsDelay) {
  struct Case {
    const char* what;
    std::function<void(MainGameTest&)> end;
    Texts scheduled;
    bool ragdoll, detached;
    int32_t boneBreak, fromHunter;
  };
  const Case cases[] = {
      {"death", [](MainGameTest& t) { t.arbiter.endRunDeath(t.player); }, {"scheduleRunEnd 1"}, true, true, 1, 0},
      {"lost after the checkpoint's Time", [](MainGameTest& t) { t.arbiter.endRunLost(t.player, 2.5f); },
       {"scheduleRunEnd 2.5"}, false, true, 0, 0},
      {"lost, Time unset: at once", [](MainGameTest& t) { t.arbiter.endRunLost(t.player, 3.4e38f); },
       {"scheduleRunEnd 0"}, false, true, 0, 0},
      {"caught", [](MainGameTest& t) { t.arbiter.endRunCaught(t.player); }, {"scheduleRunEnd 1"}, false, false, 0, 1},
      {"tasered", [](MainGameTest& t) { t.arbiter.endRunTasered(t.player); }, {"scheduleRunEnd 0.5"}, true, true, 0,
       1},
      {"two deaths: one end",
       [](MainGameTest& t) {
         // A second death after an accepted one must schedule nothing more.
         t.arbiter.endRunDeath(t.player);
         t.arbiter.endRunDeath(t.player);
       },
       {"scheduleRunEnd 1"}, true, true, 1, 0},
      {"a pursuer's death ends nothing", [](MainGameTest& t) { t.arbiter.endRunDeath(t.bot); }, {}, false, false, 0,
       0},
  };
  // Each case restores and respawns the player, re-attaches the camera, and clears the arbiter and
  // the scene's calls, so no case sees another case's ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->resetForRun();
    PlacedSpawn spawn(0, -100, "Run|0|0");
    player->spawnAt(spawn.get());
    // These are baselines: the counters are compared as differences, because the player keeps its
    // statistics across cases.
    const int32_t boneBreak = player->statistics().getDeathBoneBreak();
    const int32_t fromHunter = player->statistics().getDeathsFromHunter();
    camera.setTarget(player->body()->cameraTarget(), false);
    arbiter.reset();
    arbiter.setInputActive(true);
    scene->calls.clear();
    c.end(*this);
    EXPECT_EQ(ends(), c.scheduled);
    EXPECT_EQ(arbiter.isEnded(), !c.scheduled.empty());
    // Input stays on only when nothing was scheduled.
    EXPECT_EQ(arbiter.isInputActive(), c.scheduled.empty()) << "the player's control goes off";
    EXPECT_EQ(player->isRagdoll(), c.ragdoll);
    EXPECT_EQ(cameraDetached(), c.detached);
    EXPECT_EQ(player->statistics().getDeathBoneBreak() - boneBreak, c.boneBreak);
    EXPECT_EQ(player->statistics().getDeathsFromHunter() - fromHunter, c.fromHunter);
  }
}

// Once the player is caught, a later death or loss is ignored. A taser on the bot still makes the
// bot ragdoll, and the player is left untouched.
TEST_F(MainGameTest, AfterAnEndOnlyTheTaserStillFellsItsTarget) {
  arbiter.endRunCaught(player);
  arbiter.endRunDeath(player);
  arbiter.endRunLost(player, 0.0f);
  arbiter.endRunTasered(bot);
  EXPECT_EQ(ends(), Texts{"scheduleRunEnd 1"});
  EXPECT_TRUE(bot->isRagdoll()) << "the taser's ragdoll comes first";
  EXPECT_FALSE(player->isRagdoll());
}

// A reset, with the player restored, lets a second failure schedule another end.
TEST_F(MainGameTest, AResetAcceptsAFailureAgain) {
  arbiter.endRunCaught(player);
  arbiter.reset();
  player->resetForRun();
  arbiter.endRunCaught(player);
  EXPECT_EQ(ends(), (Texts{"scheduleRunEnd 1", "scheduleRunEnd 1"}));
}

// A finish schedules victory after 1.5 s by default, or after its Time attribute. It turns off
// input, touch and camera follow, and any later failure schedules and records nothing.
TEST_F(MainGameTest, TheFinishWaitsForItsTimeAndClosesTheRunToFailures) {
  struct Case {
    const char* attributes;
    const char* scheduled;
  };
  for (const Case& c : {Case{"", "scheduleVictory 1.5"}, Case{R"(Time="0.25")", "scheduleVictory 0.25"}}) {
    SCOPED_TRACE(c.attributes);
    arbiter.reset();
    arbiter.setInputActive(true);
    scene->calls.clear();
    player->resetForRun();
    camera.setTarget(player->body()->cameraTarget(), false);
    scene->setTouchEnabled(true);
    arbiter.finishRun(player, finishLine(c.attributes));
    EXPECT_EQ(ends(), Texts{c.scheduled});
    EXPECT_TRUE(arbiter.isFinished());
    EXPECT_FALSE(arbiter.isInputActive());
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_TRUE(cameraDetached());
    arbiter.endRunDeath(player);
    arbiter.endRunTasered(player);
    EXPECT_EQ(ends(), Texts{c.scheduled}) << "no failure after the finish";
    EXPECT_EQ(player->statistics().getDeaths(), 0) << "no code recorded";
  }
}

// A failure accepted first stops the later finish from scheduling or from marking the run
// finished.
TEST_F(MainGameTest, AFinishAfterAnAcceptedFailureDoesNotWinTheRun) {
  arbiter.endRunCaught(player);
  arbiter.finishRun(player, finishLine(R"(Time="0.1")"));
  EXPECT_EQ(ends(), Texts{"scheduleRunEnd 1"});
  EXPECT_FALSE(arbiter.isFinished());
}

TEST_F(MainGameTest, WithoutASceneTheEndIsRecordedAndNothingIsAsked) {
  arbiter.setScene(nullptr);
  arbiter.endRunDeath(player);
  EXPECT_TRUE(arbiter.isEnded());
  EXPECT_TRUE(scene->calls.empty());
}

}  // namespace
