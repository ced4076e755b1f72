// The run-end arbiter with real bodies and a gameplay scene running an
// empty world: the codes, the ragdolls, the camera, and when the scene
// starts the restart the arbiter asked for.
#include "module/game/world/arbiter/main_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/game/base/unset_value.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"

namespace {

using Texts = std::vector<std::string>;

// The fixture keeps a player and a bot in the trigger fixture's world; the arbiter is the
// process-wide instance, so its flags carry from one call to the next until reset.
class MainGameTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    player = &spawned("Runner", true);
    bot = &spawned("Hunter", false, {300, -100, 0});
    // The camera follows the player, so a detached camera shows up as a changed target.
    camera.setTarget(player->body()->cameraTarget(), false);
    MainGame::instance()->setInputActive(true);
  }
  // A finish trigger with those attributes.
  TriggerRunnerCPoint* finishLine(const std::string& attributes = "") {
    // SubType 2 comes first; extra attributes such as Time follow after its space.
    return placed<TriggerRunnerCPoint>("finish", kTriggerCPoint, 0, 0, 10, 10, R"(SubType="2" )" + attributes).get();
  }
  bool cameraDetached() const { return camera.target() != player->body()->cameraTarget(); }

  void TearDown() override {
    if (scene->isRunning()) scene->onExitScene();
    TriggerTest::TearDown();
  }
  // A new scene that knows the two bodies, running, so that its timers
  // count.
  void freshScene() {
    // The old scene leaves first, and its world forgets both bodies before cleanup and release;
    // the new world gets them back below.
    if (scene->isRunning()) scene->onExitScene();
    scene->world()->bodies().clear();
    scene->cleanup();
    scene->release();
    scene = new Scene;
    SceneTestAccess::runWorld(*scene, std::make_unique<TrackWorld>("", nullptr));
    scene->world()->addBody(player);
    scene->world()->addBody(bot);
    // The new scene becomes the current one and the arbiter's scene before it enters, so any
    // request after this reaches a running scene whose timers count.
    Scene::current = scene;
    arbiter.setScene(scene);
    scene->onEnterScene();
  }
  // The seconds (in frames of 1/60 s) until the scene starts the restart
  // it was asked for; -1 when none comes within 5 s. A timer starts its
  // clock in the frame after it was set.
  float restartsAfter() {
    scene2d::CCScheduler* scheduler = scene2d::CCDirector::shared()->getScheduler();
    // 300 frames of 1/60 s cover 5 s. A restart seen in frame n reports (n - 1)/60, because the
    // first frame only starts the timer, e.g. frame 61 gives 1.0 s.
    for (int frame = 0; frame < 300; ++frame) {
      scheduler->update(1.0f / 60);
      if (SceneTestAccess::isRestarting(*scene)) return float(frame - 1) / 60;
    }
    return -1;
  }

 public:
  GameCamera camera;
  ModelHuman* player = nullptr;
  ModelHuman* bot = nullptr;
  MainGame& arbiter = *MainGame::instance();
};

TEST_F(MainGameTest, EachFailureRecordsItsCodeAndAsksForTheRestartAfterItsDelay) {
  struct Case {
    const char* what;
    std::function<void(MainGameTest&)> end;
    float delay;  // -1: no end
    bool ragdoll, detached;
    // These are the expected changes in the two death counters: death adds a bone-break death,
    // while caught and tasered each add one from the hunter.
    int32_t boneBreak, fromHunter;
  };
  const Case cases[] = {
      {"death", [](MainGameTest& t) { t.arbiter.endRunDeath(t.player); }, 1.0f, true, true, 1, 0},
      {"lost after the checkpoint's Time", [](MainGameTest& t) { t.arbiter.endRunLost(t.player, 2.5f); },
       2.5f, false, true, 0, 0},
      {"lost, Time unset: at once", [](MainGameTest& t) { t.arbiter.endRunLost(t.player, 3.4e38f); },
       0.0f, false, true, 0, 0},
      {"caught", [](MainGameTest& t) { t.arbiter.endRunCaught(t.player); }, 1.0f, false, false, 0, 1},
      {"tasered", [](MainGameTest& t) { t.arbiter.endRunTasered(t.player); }, 0.5f, true, true, 0, 1},
      {"two deaths: one end",
       [](MainGameTest& t) {
         t.arbiter.endRunDeath(t.player);
         t.arbiter.endRunDeath(t.player);
       },
       1.0f, true, true, 1, 0},
      {"a pursuer's death ends nothing", [](MainGameTest& t) { t.arbiter.endRunDeath(t.bot); }, -1.0f, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a respawned player, with its counters read as a baseline and the input
    // turned on after the fresh scene, which turns it off.
    player->resetForRun();
    PlacedSpawn spawn(0, -100, "Run|0|0");
    player->spawnAt(spawn.get());
    const int32_t boneBreak = player->statistics().getDeathBoneBreak();
    const int32_t fromHunter = player->statistics().getDeathsFromHunter();
    camera.setTarget(player->body()->cameraTarget(), false);
    freshScene();  // the scene before leaves: the input goes off with it
    // The arbiter is reset after the fresh scene so that the previous case's end does not block
    // this one.
    arbiter.reset();
    arbiter.setInputActive(true);
    c.end(*this);
    const bool ends = c.delay >= 0;
    EXPECT_EQ(arbiter.isEnded(), ends);
    // An accepted end turns input off; the bot's death leaves it on.
    EXPECT_EQ(arbiter.isInputActive(), !ends) << "the player's control goes off";
    EXPECT_EQ(scene->isKeypadEnabled(), false);
    EXPECT_EQ(player->isRagdoll(), c.ragdoll);
    EXPECT_EQ(cameraDetached(), c.detached);
    EXPECT_EQ(player->statistics().getDeathBoneBreak() - boneBreak, c.boneBreak);
    EXPECT_EQ(player->statistics().getDeathsFromHunter() - fromHunter, c.fromHunter);
    // The tolerance of 1.5 frames absorbs the one-frame start of the timer, and -1 matches the
    // case with no end.
    EXPECT_NEAR(restartsAfter(), c.delay, 1.5f / 60) << "the scene restarts after the end's delay";
  }
}

// The catch is accepted, and the death and the loss after it are dropped. The taser still ragdolls
// the bot because endRunTasered activates the body before endRun checks the flags.
TEST_F(MainGameTest, AfterAnEndOnlyTheTaserStillFellsItsTarget) {
  arbiter.endRunCaught(player);
  arbiter.endRunDeath(player);
  arbiter.endRunLost(player, 0.0f);
  arbiter.endRunTasered(bot);
  EXPECT_EQ(ends(), Texts{"ended"});
  EXPECT_EQ(player->statistics().getDeathsFromHunter(), 1) << "the catch's code alone";
  EXPECT_TRUE(bot->isRagdoll()) << "the taser's ragdoll comes first";
  // The catch has no ragdoll, and the rejected death never activated the player.
  EXPECT_FALSE(player->isRagdoll());
}

TEST_F(MainGameTest, AResetAcceptsAFailureAgain) {
  arbiter.endRunCaught(player);
  // reset clears only the arbiter's flags; the player is reset separately before the second catch.
  arbiter.reset();
  EXPECT_TRUE(ends().empty());
  player->resetForRun();
  arbiter.endRunCaught(player);
  EXPECT_EQ(ends(), Texts{"ended"});
}

TEST_F(MainGameTest, TheFinishWaitsForItsTimeAndClosesTheRunToFailures) {
  struct Case {
    const char* attributes;
  };
  for (const Case& c : {Case{""}, Case{R"(Time="0.25")"}}) {
    SCOPED_TRACE(c.attributes);
    arbiter.reset();
    arbiter.setInputActive(true);
    player->resetForRun();
    camera.setTarget(player->body()->cameraTarget(), false);
    // Touch is turned on first so that the finish can be seen turning it off.
    scene->setTouchEnabled(true);
    arbiter.finishRun(player, finishLine(c.attributes));
    EXPECT_EQ(ends(), Texts{"finished"});
    EXPECT_FALSE(arbiter.isInputActive());
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_TRUE(cameraDetached());
    // After the finish, endRun returns at once, so no code is recorded, though the taser call
    // still activates the body.
    arbiter.endRunDeath(player);
    arbiter.endRunTasered(player);
    EXPECT_EQ(ends(), Texts{"finished"}) << "no failure after the finish";
    EXPECT_EQ(player->statistics().getDeaths(), 0) << "no code recorded";
  }
}

TEST_F(MainGameTest, AFinishAfterAnAcceptedFailureDoesNotWinTheRun) {
  arbiter.endRunCaught(player);
  // finishRun returns early once a failure is accepted, so the result stays ended.
  arbiter.finishRun(player, finishLine(R"(Time="0.1")"));
  EXPECT_EQ(ends(), Texts{"ended"});
}

TEST_F(MainGameTest, WithoutASceneTheEndIsRecordedAndNothingIsAsked) {
  arbiter.setScene(nullptr);
  arbiter.endRunDeath(player);
  EXPECT_TRUE(arbiter.isEnded());
  // The fresh scene sets itself as the arbiter's scene, so the scene is cleared again to check
  // that the earlier end asked nothing of it.
  freshScene();
  arbiter.setScene(nullptr);
  EXPECT_EQ(restartsAfter(), -1.0f) << "nothing asked of the scene";
}

}  // namespace
