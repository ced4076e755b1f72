// What each trigger Type does to the body that enters or leaves it, with
// real bodies of the sample: sounds, the player's statistics, the scene,
// the run's end and the camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/body/camera_target.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/game_camera_access.h"
#include "module/game/test/layer_camera_link_access.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/test/trigger_runner_access.h"
#include "module/game/test/triggers_catching_access.h"
#include "module/game/world/camera/layer_camera_link.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_catching.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/trigger_runner_zoom.h"
#include "module/game/world/triggers/triggers_catching.h"
#include "module/game/world/triggers/triggers_zoom.h"

namespace {

using Texts = std::vector<std::string>;

class TriggerChecksTest : public TriggerTest {
 protected:
  // Fails the test unless the offer made this trigger the newest active one, so the body's move
  // must meet the trigger's requirements.
  static void enter(ModelHuman& body, TriggerRunner& trigger) {
    body.triggerDispatcher()->checkRunner(&trigger);
    ASSERT_EQ(body.triggerDispatcher()->activeTriggers().back(), &trigger) << "entered";
  }
  // Moved off the body, offered, and put back.
  static void leave(ModelHuman& body, TriggerRunner& trigger) {
    // x 100000 lies outside every area the tests place around a body, so the offer counts as
    // leaving.
    trigger.placeAt(Point3D{100000, 0, 0});
    body.triggerDispatcher()->checkRunner(&trigger);
    trigger.reset(true);
  }
};

// The pursuer is refused by the zoom trigger's AI filter: no sound, no step limit change and no
// current trigger. Leaving still deactivates the handler, which sets the step limit to 2.
TEST_F(TriggerChecksTest, APursuerEnteringAZoomTriggerChangesNothingButItsLeavingRestoresTheStepLimit) {
  putSound("zoom.wav");
  ModelHuman& bot = spawned("Bot", false);
  // Starting from 80 makes any change on entry visible.
  cameraStepLimit = 80.0f;
  const auto zoom = around<TriggerRunnerZoom>(bot, "z", kTriggerZoom, R"(SubType="1" Value="5" Sounds="zoom")");
  enter(bot, *zoom);
  EXPECT_EQ(cameraStepLimit, 80.0f);
  EXPECT_TRUE(soundsPlayed().empty());
  EXPECT_FALSE(zoom->soundPlayed());
  EXPECT_EQ(bot.triggerDispatcher()->handler(kTriggerZoom)->current(), nullptr);
  leave(bot, *zoom);
  EXPECT_EQ(cameraStepLimit, 2.0f);
}

// Without a SubType, Value 1 eases the camera to zoom 0.5. SubType 1 sets the step limit to Value
// until leaving, and SubType 2 points the camera at the body's own target. SubType 3 leaves both
// zoom and step limit as they were.
TEST_F(TriggerChecksTest, ThePlayersZoomTriggerZoomsLimitsOrFocusesTheCamera) {
  putSound("zoom.wav");
  ModelHuman& player = spawned("Runner", true);
  // The window size and the play layer give the camera a layer link to ease.
  scene2d::CCDirector::shared()->setWinSize({1024, 768});
  Layer play("Play", 1.0f, 3, {}, 0.0f, 0.0f, 0, nullptr);
  GameCamera camera;
  camera.addLayer(play.node(), play.factor());

  const auto eased = around<TriggerRunnerZoom>(player, "z0", kTriggerZoom, R"(Value="1" Sounds="zoom" Statistic="Glass")");
  enter(player, *eased);
  EXPECT_EQ(camera.zoom(), 0.5f);
  EXPECT_TRUE(LayerCameraLinkTestAccess::isEasing(*GameCameraTestAccess::layerLinks(camera)[0]))
      << "eased, not at once";
  EXPECT_EQ(LayerCameraLinkTestAccess::targetScale(*GameCameraTestAccess::layerLinks(camera)[0]), 0.5f);
  EXPECT_EQ(soundsPlayed(), Texts{"zoom.wav"});
  // With Statistic Glass the player's statistics count this one trigger.
  EXPECT_EQ(countedTriggers(player), 1u);

  const auto limit = around<TriggerRunnerZoom>(player, "z1", kTriggerZoom, R"(SubType="1" Value="80")");
  enter(player, *limit);
  EXPECT_EQ(cameraStepLimit, 80.0f);
  leave(player, *limit);
  EXPECT_EQ(cameraStepLimit, 2.0f);

  const auto focus = around<TriggerRunnerZoom>(player, "z2", kTriggerZoom, R"(SubType="2")");
  EXPECT_FALSE(player.hasCameraFocus());
  enter(player, *focus);
  EXPECT_EQ(camera.target(), player.body()->cameraTarget());
  EXPECT_FALSE(GameCameraTestAccess::ownsTarget(camera)) << "the body keeps its target";
  EXPECT_TRUE(player.hasCameraFocus());

  const auto other = around<TriggerRunnerZoom>(player, "z3", kTriggerZoom, R"(SubType="3" Value="9")");
  enter(player, *other);
  EXPECT_EQ(camera.zoom(), 0.5f);
  EXPECT_EQ(cameraStepLimit, 2.0f);
}

// With no current camera, SubType 2 still gives the body camera focus, and an eased zoom only has
// to run through.
TEST_F(TriggerChecksTest, WithoutACameraAZoomTriggerStillFocusesTheBody) {
  ModelHuman& player = spawned("Runner", true);
  ASSERT_EQ(GameCamera::current(), nullptr);
  const auto focus = around<TriggerRunnerZoom>(player, "z2", kTriggerZoom, R"(SubType="2")");
  enter(player, *focus);
  EXPECT_TRUE(player.hasCameraFocus());
  const auto eased = around<TriggerRunnerZoom>(player, "z0", kTriggerZoom, R"(Value="1")");
  enter(player, *eased);
}

// Runs without and then with MultiSound. The pane fires on the player's entry and is still fired
// after the bot's, and the sound plays once or twice. Only the player counts the trigger, and the
// handler remembers the pane.
TEST_F(TriggerChecksTest, ATypeZeroTriggerFiresOnceForTwoBodiesAndSoundsForEachOnlyWithMultiSound) {
  putSound("crash.wav");
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    // Each pass starts with no recorded plays.
    qkfake::mixer().plays.clear();
    ModelHuman& player = spawned("Runner", true);
    ModelHuman& bot = spawned("Bot", false);
    const std::string attributes = std::string(R"(Sounds="crash" Statistic="Glass")") + (multi ? R"( MultiSound="1")" : "");
    const auto pane = around(player, "pane", kTriggerNone, attributes, 5000);
    enter(player, *pane);
    EXPECT_TRUE(TriggerRunnerTestAccess::isFired(*pane));
    qkfake::mixer().busy.clear();
    enter(bot, *pane);
    EXPECT_TRUE(TriggerRunnerTestAccess::isFired(*pane));
    EXPECT_EQ(soundsPlayed().size(), multi ? 2u : 1u);
    EXPECT_EQ(countedTriggers(player), 1u);
    EXPECT_EQ(countedTriggers(bot), 0u) << "pursuers count nothing";
    EXPECT_EQ(player.triggerDispatcher()->handler(kTriggerNone)->current(), pane.get());
  }
}

// The prompt shows only for the player, with zero stars stored for the current track and a move
// having an Action interval. Run has one and Jump does not, as the assertion checks.
TEST_F(TriggerChecksTest, AHelpPromptShowsForThePlayerInAnActionIntervalOnATrackWithoutStars) {
  GameSettings::instance()->setTrackName("TRACK_1");
  PostedEvents posted;
  struct Case {
    const char* what;
    bool player;
    int32_t stars;
    const char* move;
    bool shown;
  };
  for (const Case& c : {Case{"a pursuer", false, 0, "Run", false}, Case{"stars on the track", true, 1, "Run", false},
                        Case{"no Action interval", true, 0, "Jump", false},
                        Case{"the player in Action", true, 0, "Run", true}}) {
    SCOPED_TRACE(c.what);
    // Stars are stored under TRACK_1, the track set above, so the stars case applies to it.
    UserRecord::current()->storeStars("TRACK_1", c.stars);
    ModelHuman& body = spawned(c.player ? "Runner" : "Bot", c.player);
    body.startTransitionMove(c.move, 0, 0);
    ASSERT_EQ(body.isInActionInterval(), std::string(c.move) == "Run");
    const auto help =
        around<TriggerRunnerHelp>(body, "help", kTriggerHelp, R"(Description="help_jump" Key="1" Sounds="")");
    enter(body, *help);
    // A shown prompt sets helpShown and currentHelp, a time factor of 10, and posts one HelpEvent
    // with the Description and Key. Otherwise the factor stays 1.
    EXPECT_EQ(TriggerRunnerHelp::helpShown, c.shown);
    EXPECT_EQ(TriggerRunnerHelp::currentHelp, c.shown ? help.get() : nullptr);
    EXPECT_EQ(GameSettings::instance()->timeFactor, c.shown ? 10.0f : 1.0f);
    EXPECT_EQ(posted.helpShown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(posted.helpShown[0]->description, "help_jump");
      EXPECT_EQ(posted.helpShown[0]->key, 1);
      leave(body, *help);
      // Leaving while the prompt shows pauses the scene, whereas leaving an unshown prompt does
      // not.
      EXPECT_TRUE(scene->isPaused()) << "left while shown: the run waits";
    } else {
      leave(body, *help);
      EXPECT_FALSE(scene->isPaused());
    }
  }
}

// SubType 1 ends the run whatever the flags. SubType 2 finishes it only on victory, moves to Jump
// with keys off, but plays Land when end code 2 is already recorded. SubType 3 ends it only when
// lost and plays Land with keys on. SubType 4 ends nothing.
TEST_F(TriggerChecksTest, CheckpointsEndTheRunByTheirSubTypeAndTheParticipant) {
  struct Case {
    int32_t subType;
    bool victory;
    bool lose;
    bool endRecorded;
    Texts ends;
    const char* move;  // after the entry
    bool keysOn;
  };
  const Case cases[] = {
      {1, false, false, false, {"ended"}, "Run", true},
      {1, true, true, false, {"ended"}, "Run", true},
      {2, true, false, false, {"finished"}, "Jump", false},
      {2, false, false, false, {}, "Jump", false},
      {2, false, false, true, {}, "Land", false},
      {3, false, true, false, {"ended"}, "Land", true},
      {3, false, false, false, {}, "Land", true},
      {4, true, true, false, {}, "Run", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SubType " << c.subType << " victory " << c.victory << " lose " << c.lose
                                    << " recorded " << c.endRecorded);
    // Clears the ends recorded by the previous case.
    MainGame::instance()->reset();
    ModelHuman& body = spawned("Runner", true);
    body.participant()->victory = c.victory;
    body.participant()->lose = c.lose;
    // End code 2 recorded before entry covers a run whose end is already decided.
    if (c.endRecorded) body.setEndCode(2);
    const auto checkpoint = around<TriggerRunnerCPoint>(
        body, "cp", kTriggerCPoint,
        "SubType=\"" + std::to_string(c.subType) + R"(" Time="1.5" Start="Land|0|0" End="Jump|0|0")");
    enter(body, *checkpoint);
    EXPECT_EQ(ends(), c.ends);
    if (c.ends == Texts{"ended"}) {
      EXPECT_EQ(body.statistics().getDeaths(), 1) << "lost: code 3";
    }
    if (c.ends == Texts{"finished"}) {
      EXPECT_TRUE(body.isEndCodeRecorded()) << "no failure counts after the finish";
      EXPECT_EQ(body.statistics().getDeaths(), 0);
    }
    EXPECT_EQ(moveOf(body), c.move);
    EXPECT_EQ(body.keyInput().isEnabled(), c.keysOn);
  }
}

// An empty End still decides the run. Victory finishes it, the body stays in Run, and keys go off.
TEST_F(TriggerChecksTest, ACheckpointWithoutMovesStillDecidesTheRun) {
  ModelHuman& body = spawned("Runner", true);
  body.participant()->victory = true;
  const auto finish = around<TriggerRunnerCPoint>(body, "cp", kTriggerCPoint, R"(SubType="2" End="")");
  enter(body, *finish);
  EXPECT_EQ(ends(), Texts{"finished"});
  EXPECT_EQ(moveOf(body), "Run");
  EXPECT_FALSE(body.keyInput().isEnabled());
}

// The player stands at x 0 and the hunter at x 300, both at y -100, under one catching area. The
// hunter may arrest the body named Runner.
class CatchingTest : public TriggerChecksTest {
 protected:
  void SetUp() override {
    TriggerChecksTest::SetUp();
    player = &spawned("Runner", true, {0, -100, 0});
    hunter = &spawned("Hunter", false, {300, -100, 0});
    hunter->participant()->arrests = {"Runner"};
    // One area over both, whatever their poses.
    net = placed<TriggerRunnerCatching>("net", kTriggerCatching, -1000, -1000, 3000, 2000);
  }
  // The hunter's catching handler, which holds the bodies it has caught.
  TriggersCATCHING& hunting() const { return *hunter->triggerDispatcher()->getCatchingHandler(); }

  ModelHuman* player = nullptr;
  ModelHuman* hunter = nullptr;
  Kept<TriggerRunnerCatching> net{nullptr};
};

// While the player is the first inside, the net is closed and the hunter's entry catches nothing.
// The hunter leaving reopens it, and a fresh entry catches the player and starts catching.
TEST_F(CatchingTest, ThePlayerPassingFirstClosesItAPursuerCatchesNobodyAndLeavingReopensIt) {
  // The catches below are measured for a hunter in direction 1.
  ASSERT_EQ(hunter->direction(), 1);
  enter(*player, *net);
  EXPECT_TRUE(net->isClosed());
  enter(*hunter, *net);
  EXPECT_TRUE(TriggersCatchingTestAccess::caught(hunting()).empty());
  EXPECT_FALSE(hunter->isCatching());
  leave(*hunter, *net);
  EXPECT_FALSE(net->isClosed()) << "a pursuer leaving reopens it";
  leave(*player, *net);
  EXPECT_FALSE(net->isClosed()) << "the player leaving does not close it again";

  enter(*hunter, *net);
  EXPECT_EQ(TriggersCatchingTestAccess::caught(hunting()), std::vector<ModelHuman*>{player})
      << "300 behind, more than 200";
  EXPECT_TRUE(hunter->isCatching());
  EXPECT_FALSE(net->isClosed());
}

// With the hunter at 300, the player at 0 is 300 behind: caught with the default distance, but not
// with Distance 400. At 150 the player is too close, and at 600 the player is ahead, so not caught
// even with Distance 10.
TEST_F(CatchingTest, OnlyBodiesFartherBehindThanTheDistanceInTheRunningDirectionAreCaught) {
  struct Case {
    const char* attributes;
    double playerX;
    bool caught;
  };
  for (const Case& c : {Case{"", 0, true}, Case{R"(Distance="400")", 0, false}, Case{"", 150, false},
                        Case{"", 600, false}, Case{R"(Distance="10")", 600, false}}) {
    SCOPED_TRACE(std::string(c.attributes) + " at " + std::to_string(c.playerX));
    // Each case respawns the player at its x in the Run move.
    player->resetForRun();
    PlacedSpawn spawn(c.playerX, -100, "Run|0|0");
    player->spawnAt(spawn.get());
    const auto area = placed<TriggerRunnerCatching>("net", kTriggerCatching, -1000, -1000, 3000, 2000, c.attributes);
    enter(*hunter, *area);
    EXPECT_EQ(TriggersCatchingTestAccess::caught(hunting()).size(), c.caught ? 1u : 0u);
    // catchAll empties the caught list so the next case starts with none.
    hunting().catchAll();
    leave(*hunter, *area);
  }
}

// triggerCatching points the camera at the hunter's own target without taking it over. It ends the
// caught player's run as a death by hunter and empties the list. A second catchAll after the reset
// then ends nothing.
TEST_F(CatchingTest, CatchAllShowsThePursuerAndEndsTheCaughtPlayersRun) {
  GameCamera camera;
  enter(*hunter, *net);
  ASSERT_EQ(TriggersCatchingTestAccess::caught(hunting()).size(), 1u);
  hunter->triggerCatching();
  EXPECT_EQ(camera.target(), hunter->body()->cameraTarget());
  EXPECT_FALSE(GameCameraTestAccess::ownsTarget(camera));
  EXPECT_EQ(ends(), Texts{"ended"});
  EXPECT_EQ(player->statistics().getDeathsFromHunter(), 1) << "caught: code 4";
  EXPECT_TRUE(TriggersCatchingTestAccess::caught(hunting()).empty());
  MainGame::instance()->reset();
  hunting().catchAll();
  EXPECT_TRUE(ends().empty()) << "emptied: nobody is caught again";
}

// With an empty arrests list the hunter catches nobody, although the player is inside the net.
TEST_F(CatchingTest, APursuerWithoutArrestsCollectsNothing) {
  hunter->participant()->arrests.clear();
  enter(*hunter, *net);
  EXPECT_TRUE(TriggersCatchingTestAccess::caught(hunting()).empty());
}

// The first entry turns key input off and logs TriggersCONTROL::active, and leaving keeps it off.
// Because leave resets the trigger, the second entry is a fresh activation that turns the input
// back on.
TEST_F(TriggerChecksTest, AControlTriggerEnteredTwiceRestoresTheKeyInput) {
  ModelHuman& body = spawned("Runner", true);
  const auto control = around(body, "ctrl", kTriggerControl);
  enter(body, *control);
  EXPECT_FALSE(body.keyInput().isEnabled());
  const Texts log = logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "TriggersCONTROL::active"), log.end());
  leave(body, *control);
  EXPECT_FALSE(body.keyInput().isEnabled()) << "leaving changes nothing";
  enter(body, *control);
  EXPECT_TRUE(body.keyInput().isEnabled());
}

}  // namespace
