// The gameplay scene on the screens' kit with the sample body and moves: a
// small track of one block with a spawn point, a player and a pursuer; the
// layout by window size, the run's time and result, keys, the pause, the
// restart after a failure, the victory, help and trick texts, and tracks
// that are broken or lack their parts.
#include "module/game/screens/gameplay/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_memory_errors.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/human/taser_effect.h"
#include "module/game/body/key_combination.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/screens/gameplay/bot_marker.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/gameplay/layer_to_point.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene_gadjets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/screens/test/scene_fixture.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/model_human_access.h"
#include "module/game/test/taser_effect_access.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/gadgets/run_gadget_list.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/track/track_world.h"
#include "module/game/world/triggers/help_event.h"
#include "module/game/world/triggers/trick_event.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"

namespace {

using namespace scene2d;

// ---- creation and layout ----

TEST_F(SceneTest, BuildsTheTracksBodiesCameraGadgetsAndMarker) {
  window(1024, 768);
  Scene* scene = start();
  ASSERT_NE(scene->world(), nullptr);
  // The sample track holds one runner and one pursuer, and the player comes first.
  ASSERT_EQ(scene->bodies().size(), 2u);
  EXPECT_EQ(scene->playerBody(), scene->bodies()[0]);
  EXPECT_EQ(scene->firstActiveBot(), scene->bodies()[1]);
  // Name lookup returns one entry per name asked, repeats included, in the order asked.
  EXPECT_EQ(scene->findBodiesByNames({"Cop", "Runner", "Cop"}),
            (std::vector<ModelHuman*>{scene->bodies()[1], scene->bodies()[0], scene->bodies()[1]}));
  EXPECT_NE(scene->findRunnerByName("start"), nullptr);
  // A runner name that is not on the track gives null.
  EXPECT_EQ(scene->findRunnerByName("gate"), nullptr);
  EXPECT_NE(SceneTestAccess::botMarker(*scene), nullptr);
  EXPECT_EQ(scene->gadgets()->names().size(), 3u);
  // The zoom that rebuildRun sets.
  EXPECT_FLOAT_EQ(scene->camera()->zoom(), 0.5f);
  EXPECT_EQ(scene->bodies()[0]->parentNode(), scene->world()->mainLayer()->node());
  // The theme starts once, with no second play from the fade-in.
  EXPECT_EQ(musicPlays(), std::vector<std::string>{"theme.mp3"});
  EXPECT_TRUE(scene->isKeypadEnabled()) << "on once the scene is shown";
  EXPECT_TRUE(MainGame::instance()->isInputActive()) << "after the fade-in";
  EXPECT_EQ(MainGame::instance()->scene(), scene);
}

TEST_F(SceneTest, TheFirstFadeInTakes51FramesAndThenTheButtonsWork) {
  window(1024, 768);
  // Here the fade-in is followed frame by frame from full black.
  Scene* scene = start("RUN", false);
  EXPECT_FALSE(SceneTestAccess::pauseButtonItem(*scene)->isEnabled());
  // Up to three frames pass before the timers first fire and the opacity leaves 255.
  for (int i = 0; i < 3 && SceneTestAccess::overlayOpacity(*scene) == 255; ++i) frame();  // the timers' first frame
  EXPECT_EQ(SceneTestAccess::overlayOpacity(*scene), 250) << "from black, 5 a frame";
  // 49 more steps of 5 take 250 down to 5. After 50 steps the overlay is still visible and the
  // buttons are still off.
  frames(49);
  EXPECT_EQ(SceneTestAccess::overlayOpacity(*scene), 5);
  EXPECT_TRUE(SceneTestAccess::fadeOverlay(*scene)->isVisible());
  EXPECT_FALSE(SceneTestAccess::pauseButtonItem(*scene)->isEnabled());
  // The 51st step reaches 0, and the fade-in branch of fadeStep hides the overlay and enables the
  // buttons.
  frame();
  EXPECT_EQ(SceneTestAccess::overlayOpacity(*scene), 0) << "51 steps";
  EXPECT_FALSE(SceneTestAccess::fadeOverlay(*scene)->isVisible());
  EXPECT_TRUE(SceneTestAccess::pauseButtonItem(*scene)->isEnabled());
  EXPECT_TRUE(scene->isPauseButtonVisible());
  EXPECT_FALSE(scene->isPaused()) << "the loading counts as having done something";
  EXPECT_FALSE(SceneTestAccess::hasInteracted(*scene)) << "cleared for the run";
}

TEST_F(SceneTest, BarsFillWhatTheWindowHasBeyond4To3And16To9) {
  struct Case {
    int32_t w, h;
    size_t bars;
    float barScaleX, barScaleY, worldScale;
  };
  window(1024, 768);
  // The world scales by width over 760, capped at the 16:9 width: 1024/760 at 4:3, and 1920/760
  // for 2520 × 1080, where each side bar is (2520 − 1920)/2 = 300 wide. At 1280 × 1024, taller
  // than the 4:3 height of 960, the top and bottom bars are each 32 high.
  for (const Case& c : {Case{1024, 768, 0, 0, 0, 1024 / 760.0f}, Case{1280, 1024, 2, 1280, 32, 1280 / 760.0f},
                        Case{1920, 1080, 0, 0, 0, 1920 / 760.0f},
                        Case{2520, 1080, 2, (2520 - 1920) / 2.0f, 1080, 1920 / 760.0f}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    director->setWinSize(CCSize(float(c.w), float(c.h)));
    GameSettings::instance()->setTrackName("RUN");
    CCScene* screen = Scene::create();
    screen->retain();
    // The screen returned by Scene::create holds the Scene under tag 101.
    auto* scene = dynamic_cast<Scene*>(screen->getChildByTag(101));
    ASSERT_NE(scene, nullptr);
    const std::vector<CCSprite*> found = bars(scene);
    ASSERT_EQ(found.size(), c.bars);
    for (CCSprite* bar : found) {
      EXPECT_FLOAT_EQ(bar->getScaleX(), c.barScaleX);
      EXPECT_FLOAT_EQ(bar->getScaleY(), c.barScaleY);
      EXPECT_EQ(bar->getColor().r, 0);
    }
    // The second of the side bars hangs from the window's right edge.
    if (c.bars == 2 && c.barScaleY == 1080) {
      EXPECT_EQ(found[1]->getPosition(), CCPoint(float(c.w), 0)) << "side bars";
      EXPECT_FLOAT_EQ(found[1]->getAnchorPoint().x, 1.0f);
    }
    if (c.bars == 2 && c.barScaleY == 32) {
      EXPECT_EQ(found[1]->getPosition(), CCPoint(0, float(c.h))) << "top and bottom bars";
    }
    EXPECT_FLOAT_EQ(scene->worldLayer()->getScale(), c.worldScale);
    // The HUD scales by window height over 1536 in every case.
    EXPECT_FLOAT_EQ(SceneTestAccess::hudLayer(*scene)->getScale(), c.h / 1536.0f);
    // The children are dropped before the release, as a scene change would do.
    screen->removeAllChildrenCleanup(true);
    screen->release();
  }
}

TEST_F(SceneTest, DebugItemsStandTwiceAsFarApartAbove2000Points) {
  window(1024, 768);
  for (const int32_t w : {2000, 2048}) {
    SCOPED_TRACE(w);
    // m as in buildDebugTools: 1 at exactly 2000, and 2 at 2048.
    const float h = 1536, m = w > 2000 ? 2.0f : 1.0f;
    director->setWinSize(CCSize(float(w), h));
    CCScene* screen = Scene::create();
    screen->retain();
    auto* scene = dynamic_cast<Scene*>(screen->getChildByTag(101));
    CCArray* items = SceneTestAccess::debugMenu(*scene)->getChildren();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), 6u);
    // The same distances as in the debug item table, in the same order.
    const float d[] = {20, 80, 140, 200, 260, 320};
    for (uint32_t i = 0; i < 6; ++i) {
      auto* item = static_cast<CCNode*>(items->objectAtIndex(i));
      EXPECT_FLOAT_EQ(item->getPositionY(), h - m * d[i]);
      EXPECT_FLOAT_EQ(item->getScale(), 0.6f * m);
    }
    EXPECT_FALSE(SceneTestAccess::debugMenu(*scene)->isVisible()) << "only with the console's diagnostics";
    screen->removeAllChildrenCleanup(true);
    screen->release();
  }
}

TEST_F(SceneTest, OnlyARealMemoryErrorTextIsShown) {
  window(1024, 768);
  // Empty and blank texts show nothing; "x" is shown at the start and again at the end.
  for (const char* text : {"", " ", "x"}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    host().errorShows.clear();
    qkfake::memoryErrorText() = text;
    // Let go as the director's scene change does: its end logs the figures
    // again.
    Scene::create()->removeAllChildrenCleanup(true);
    const bool shown = std::string(text) == "x";
    EXPECT_EQ(host().errorShows.size(), shown ? 2u : 0u) << "at the start and at the end";
    if (shown) {
      EXPECT_EQ(host().errorShows[0].second, "x");
    }
  }
  EXPECT_EQ(Scene::current, nullptr) << "cleared by the scene's end";
}

// ---- the run's time and result ----

TEST_F(SceneTest, TheTimeCountsSteppedFramesOf1Over60Second) {
  window(1024, 768);
  Scene* scene = start();
  // Paused so that only stepOneFrame counts frames.
  scene->setPaused(true);
  struct Case {
    int frames;
    int32_t timeMs, minutes, seconds, hundredths;
  };
  int stepped = scene->frameCounter();
  // At the float frame length, 3600 frames give int(59999.998) = 59999 ms, one millisecond short
  // of a minute. The 3601st frame crosses into minute 1.
  for (const Case& c : {Case{60, 999, 0, 0, 99}, Case{3600, 59999, 0, 59, 99}, Case{3601, 60016, 1, 0, 1}}) {
    SCOPED_TRACE(c.frames);
    for (; stepped < c.frames; ++stepped) scene->stepOneFrame(nullptr);
    ASSERT_EQ(scene->frameCounter(), c.frames);
    const RunResult result = scene->makeRunResult();
    EXPECT_EQ(result.timeMs, c.timeMs);
    EXPECT_EQ(result.minutes, c.minutes);
    EXPECT_EQ(result.seconds, c.seconds);
    EXPECT_EQ(result.hundredths, c.hundredths);
  }
  EXPECT_TRUE(scene->isPaused()) << "stepping by frame leaves the run paused";
  const int32_t counted = scene->frameCounter();
  // The scene is paused, so update returns before stepRun.
  frames(10);
  EXPECT_EQ(scene->frameCounter(), counted) << "paused frames do not count";
}

TEST_F(SceneTest, TheResultHoldsTheTracksTotalsAndThePlayersTakings) {
  window(1024, 768);
  Scene* scene = start();
  const RunResult result = scene->makeRunResult();
  // makeRunResult always marks the run completed and leaves stars at 0.
  EXPECT_EQ(result.completed, 1);
  EXPECT_EQ(result.spare1, 0);
  EXPECT_EQ(result.spare2, 0);
  EXPECT_EQ(result.stars, 0);
  EXPECT_EQ(result.pointsTotal, 3) << "the bonus item's score";
  EXPECT_EQ(result.bonusesTotal, 1);
  EXPECT_EQ(result.tricksTotal, 0);
  EXPECT_EQ(result.points, scene->playerBody()->collectedScore());
  // The player has not moved yet, so nothing has been taken.
  EXPECT_EQ(result.bonusesTaken, 0);
  EXPECT_EQ(result.tricksDone, 0);
}

// ---- keys ----

TEST_F(SceneTest, TheKeyTableTurnsHostCodesIntoDirectionsAndButtons) {
  window(1024, 768);
  struct Case {
    int32_t code;
    std::vector<int32_t> held;
    bool interacted;
  };
  // Arrows give directions. Space and Z count as interaction without giving a direction. Codes
  // that map to no run action leave no interaction.
  const Case cases[] = {
      {qvoKeyLeft, {kDirectionBack}, true},
      {qvoKeyUp, {kDirectionUp}, true},
      {qvoKeyRight, {kDirectionForward}, true},
      {qvoKeyDown, {kDirectionDown}, true},
      {qvoKeySpace, {}, true},
      {qvoKeyZ, {}, true},
      {7, {}, false},  // no key has the code
      {qvoKey0, {}, false},
      {qvoKeyEnter, {}, false},  // activates in the menus, not here
  };
  Scene* scene = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scene->playerBody()->keyInput().clear();
    frame();
    // Each case starts clean because the previous case's restart and fade-in end with interaction
    // cleared.
    ASSERT_FALSE(SceneTestAccess::hasInteracted(*scene));
    scene->keyDown(c.code);
    EXPECT_EQ(heldKeys(scene), c.held);
    EXPECT_EQ(SceneTestAccess::hasInteracted(*scene), c.interacted);
    EXPECT_FALSE(SceneTestAccess::isRestarting(*scene));
    // Cleared the way a fade-in ends.
    scene->resetUpButtontap(nullptr);
    fade(scene);
  }
}

TEST_F(SceneTest, HostKeysReachTheSceneWhileItIsShown) {
  window(1024, 768);
  Scene* scene = start();
  key(qvoKeyRight);
  EXPECT_EQ(heldKeys(scene), std::vector<int32_t>{kDirectionForward});
  // Sent through the host, not called on the scene directly.
  key(qvoKeyR);
  EXPECT_TRUE(SceneTestAccess::isRestarting(*scene)) << "R presses the visible restart button";
}

TEST_F(SceneTest, RDoesNothingWhileTheRestartButtonIsHidden) {
  window(1024, 768);
  Scene* scene = start();
  // A pending victory hides both buttons, and keyAction presses only visible ones.
  scene->scheduleVictory(5.0f);
  EXPECT_FALSE(SceneTestAccess::restartButtonItem(*scene)->isVisible());
  scene->keyDown(qvoKeyR);
  EXPECT_FALSE(SceneTestAccess::isRestarting(*scene));
  scene->keyAction(kNavBack);
  EXPECT_FALSE(scene->isPaused()) << "the hidden pause button neither";
}

TEST_F(SceneTest, EscapePausesARunningRunAndDoesNothingWhilePaused) {
  window(1024, 768);
  Scene* scene = start();
  const int before = clicks();
  // Back on a running run calls pauseButton with a null sender, which plays the click.
  scene->keyBackClicked();
  EXPECT_TRUE(scene->isPaused());
  EXPECT_TRUE(scene->pauseLayer()->isVisible());
  EXPECT_FALSE(scene->isPauseButtonVisible());
  EXPECT_FALSE(SceneTestAccess::gadgetLayer(*scene)->isVisible());
  EXPECT_EQ(clicks(), before + 1) << "the click of a key press";
  // A second Back does nothing because keyBackClicked requires the run to be unpaused.
  scene->keyBackClicked();
  EXPECT_TRUE(scene->isPaused()) << "the pause layer handles its own keys";
  // Without a countdown, resuming toggles the pause off at once.
  scene->resumeFromPause(false);
  EXPECT_FALSE(scene->isPaused());
  EXPECT_FALSE(scene->pauseLayer()->isVisible());
  EXPECT_TRUE(scene->isPauseButtonVisible());
  EXPECT_TRUE(MainGame::instance()->isInputActive());
}

TEST_F(SceneTest, AKeyWaitsForAHelpPromptThatItDoesNotAnswer) {
  window(1024, 768);
  Scene* scene = start();
  // Allocated here; the scene takes ownership of the event.
  HelpEvent* event = new HelpEvent{"help_jump", 1};
  TriggerRunnerHelp::helpShown = true;
  TriggerRunnerHelp::currentHelp = nullptr;  // no trigger: the answer is refused
  GameSettings::instance()->relayHelpShown(event);
  ASSERT_NE(SceneTestAccess::helpHint(*scene), nullptr);
  EXPECT_EQ(SceneTestAccess::helpHint(*scene)->container()->getParent(), SceneTestAccess::hudLayer(*scene));
  EXPECT_FALSE(scene->isPauseButtonVisible());
  scene->keyDown(qvoKeyUp);
  EXPECT_TRUE(heldKeys(scene).empty()) << "held back by the prompt";
  // With no prompt flagged, the same key reaches the buffer.
  TriggerRunnerHelp::helpShown = false;
  scene->keyDown(qvoKeyUp);
  EXPECT_EQ(heldKeys(scene), std::vector<int32_t>{kDirectionUp});
}

TEST_F(SceneTest, ClosingTheHelpPromptBringsTheButtonsAndNormalTimeBack) {
  window(1024, 768);
  Scene* scene = start();
  GameSettings::instance()->setTimeFactor(true);
  scene->setPaused(true);
  GameSettings::instance()->relayHelpShown(new HelpEvent{"help_jump", 1});
  HelpHint* hint = SceneTestAccess::helpHint(*scene);
  ASSERT_NE(hint, nullptr);
  // With no trigger help pending, a null payload is ignored.
  GameSettings::instance()->relayHelpClosed(nullptr);
  EXPECT_NE(SceneTestAccess::helpHint(*scene), nullptr) << "no prompt of a trigger is waiting";
  TriggerRunnerHelp::helpShown = true;
  // Any non-null pointer passes the check in onHelpClosed, which only tests it against null.
  TriggerRunnerHelp::currentHelp = reinterpret_cast<TriggerRunnerHelp*>(1);
  GameSettings::instance()->relayHelpClosed(nullptr);
  EXPECT_EQ(SceneTestAccess::helpHint(*scene), nullptr);
  EXPECT_FALSE(TriggerRunnerHelp::helpShown);
  EXPECT_EQ(TriggerRunnerHelp::currentHelp, nullptr);
  EXPECT_FALSE(scene->isPaused());
  // Closing restores normal time even though slow time was set before the prompt.
  EXPECT_EQ(GameSettings::instance()->timeFactor, 1.0f);
  EXPECT_TRUE(scene->isPauseButtonVisible());
}

TEST_F(SceneTest, TrickTextsShowTheNameAndScoreOrTheLockAndGo) {
  window(1024, 768);
  Scene* scene = start();
  GameSettings::instance()->relayTrickShown(new TrickEvent{nullptr, false, 12.5, "flip", true});
  auto* text = dynamic_cast<CCLabelTTF*>(SceneTestAccess::topLayer(*scene)->getChildByTag(888));
  ASSERT_NE(text, nullptr);
  // There is no catalogue trick, so the event's own name is shown; scoreText prints 12.5 as it is.
  EXPECT_EQ(std::string(text->getString()), "flip\n+12.5");
  // Available tricks are white.
  EXPECT_EQ(text->getColor().b, 255);
  GameSettings::instance()->relayTrickHidden(nullptr);
  EXPECT_EQ(SceneTestAccess::topLayer(*scene)->getChildByTag(888), nullptr);

  GameSettings::instance()->relayTrickShown(new TrickEvent{nullptr, true, 100, "flip", false});
  text = dynamic_cast<CCLabelTTF*>(SceneTestAccess::topLayer(*scene)->getChildByTag(888));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getColor().b, 153) << "locked";
  // 120 frames of the harness's 16 ms outlast the 1.7 s action, whose last step removes the label.
  frames(120);
  EXPECT_EQ(SceneTestAccess::topLayer(*scene)->getChildByTag(888), nullptr) << "gone after 1.7 s";
}

TEST_F(SceneTest, AMessageShowsForOneAndAHalfSeconds) {
  window(1024, 768);
  Scene* scene = start();
  scene->showMessage("ACTION: Trigger LOST");
  EXPECT_EQ(std::string(SceneTestAccess::messageLabel(*scene)->getString()), "ACTION: Trigger LOST");
  // 80 frames, about 1.3 s, keep the message; 100 frames, about 1.6 s, clear it.
  frames(80);
  EXPECT_EQ(std::string(SceneTestAccess::messageLabel(*scene)->getString()), "ACTION: Trigger LOST");
  frames(20);
  EXPECT_EQ(std::string(SceneTestAccess::messageLabel(*scene)->getString()), "");
}

// ---- run ends ----

TEST_F(SceneTest, ADeathRestartsIntoThePauseLayerUnlessAKeyWasPressed) {
  window(1024, 768);
  // Without a key, the restarted run waits paused in the pause layer. With a key, it runs and has
  // already stepped one frame.
  for (const bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "a key pressed" : "no key");
    Scene* scene = start();
    ModelHuman* before = scene->playerBody();
    if (pressed) scene->keyDown(qvoKeyRight);
    MainGame::instance()->endRunDeath(before);
    // scheduleRunEnd turns the keypad off until the fade-in ends.
    EXPECT_FALSE(scene->isKeypadEnabled());
    const int waited = framesUntilRestart(scene);
    EXPECT_NEAR(waited, 63, 2) << "1.0 s of the harness's 16 ms frames";
    EXPECT_GT(fade(scene), 100) << "to black and back";
    EXPECT_NE(scene->playerBody(), nullptr) << "bodies made again";
    EXPECT_FALSE(MainGame::instance()->isEnded()) << "a new run";
    EXPECT_EQ(scene->isPaused(), !pressed);
    EXPECT_EQ(scene->pauseLayer()->isVisible(), !pressed);
    EXPECT_EQ(scene->isPauseButtonVisible(), pressed);
    // With the key, one step follows the end of the fade-in, which zeroed the counter.
    EXPECT_EQ(scene->frameCounter(), pressed ? 1 : 0);
    EXPECT_TRUE(scene->isKeypadEnabled());
  }
}

// What a restart must leave of the old bodies on screen: nothing. One
// marker icon in the scene, the marker's; in the play layer one flash and
// the hands of each body, and paralysis sprites only of a live taser; and
// the settings' player body is the live one.
class SceneRestartTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The picture for the marker's icon.
    picture("boticon.png");
    // The taser's one-frame sheets.
    namespace sheets = sprite_sheet;
    // Each taser sheet has a single 4 × 4 frame named after the sheet.
    for (const std::string name : {"lightning_hands", "lightning_paraliz_v2", "lightning_expl_v2"}) {
      picture(name + ".png");
      host().files[name + ".plist"].bytes = sheets::sheet(
          sheets::key(name + "_1.png") +
          sheets::dict(sheets::key("width") + sheets::real(4) + sheets::key("height") + sheets::real(4)));
    }
    // The same track, with a pursuer that tasers the runner.
    std::string tasing = kTrack;
    const std::string cop = "<B Name=\"Cop\"";
    // Inserts the attribute right after the pursuer's name, so only that body gets it.
    tasing.insert(tasing.find(cop) + cop.size(), " Murders=\"Runner\"");
    host().files["TASE.xml"].bytes = tasing;
  }

  // Looks at direct children only.
  static std::vector<CCNode*> childrenTagged(CCNode* parent, int32_t tag) {
    std::vector<CCNode*> found;
    for (CCObject* child : *parent->getChildren())
      if (auto* node = static_cast<CCNode*>(child); node->getTag() == tag) found.push_back(node);
    return found;
  }
  static bool isParalysisSpriteOfABody(Scene* scene, CCNode* sprite) {
    for (ModelHuman* body : scene->bodies()) {
      const std::vector<CCSprite*>& own = TaserEffectTestAccess::paralysisSprites(ModelHumanTestAccess::taser(*body));
      if (std::find(own.begin(), own.end(), sprite) != own.end()) return true;
    }
    return false;
  }
  void expectOnlyTheLiveBodiesOnScreen(Scene* scene) {
    std::vector<CCNode*> markers;
    // Among the scene's children, z order 100 marks marker icons.
    for (CCObject* child : *scene->getChildren())
      if (auto* node = static_cast<CCNode*>(child); node->getZOrder() == 100) markers.push_back(node);
    ASSERT_NE(SceneTestAccess::botMarker(*scene), nullptr);
    EXPECT_EQ(markers, std::vector<CCNode*>{SceneTestAccess::botMarker(*scene)->sprite()}) << "one marker icon";

    CCNode* play = scene->world()->mainLayer()->node();
    std::vector<CCNode*> flashes;
    for (ModelHuman* body : scene->bodies())
      flashes.push_back(TaserEffectTestAccess::explosionSprite(ModelHumanTestAccess::taser(*body)));
    EXPECT_EQ(childrenTagged(play, kTagTaserFlash), flashes) << "one flash per body";
    for (int32_t hand : {kTagPlayerHand1, kTagPlayerHand2, kTagBotHand1, kTagBotHand2})
      EXPECT_EQ(childrenTagged(play, hand).size(), 1u) << "the hands of the one runner and the one pursuer";
    // Paralysis sprites may remain only if they belong to a live body's taser.
    for (CCNode* sprite : childrenTagged(play, kTagParalysis))
      EXPECT_TRUE(isParalysisSpriteOfABody(scene, sprite)) << "a paralysis sprite of a body gone";

    EXPECT_EQ(GameSettings::instance()->getPlayerModel(), scene->playerBody());
  }
};

TEST_F(SceneRestartTest, EachRestartLeavesOneMarkerOneFlashPerBodyAndTheLivePlayerInTheSettings) {
  window(1024, 768);
  Scene* scene = start();
  ASSERT_NE(scene->playerBody(), nullptr);
  ASSERT_FALSE(TaserEffectTestAccess::isInert(ModelHumanTestAccess::taser(*scene->playerBody())));
  ASSERT_NE(TaserEffectTestAccess::explosionSprite(ModelHumanTestAccess::taser(*scene->playerBody())), nullptr);
  expectOnlyTheLiveBodiesOnScreen(scene);
  // Three restarts in a row, so leftovers from each one would show up as extra copies.
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    scene->resetUpButtontap(nullptr);
    EXPECT_GT(fade(scene), 100);
    expectOnlyTheLiveBodiesOnScreen(scene);
  }
  // The run's screen goes: the settings name no body of it.
  director->replaceScene(CCScene::create());
  frame();
  EXPECT_EQ(GameSettings::instance()->getPlayerModel(), nullptr);
}

TEST_F(SceneRestartTest, TheParalysisSpritesOfATaseredRunGoWithItsBodies) {
  window(1024, 768);
  Scene* scene = start("TASE");
  ModelHuman* cop = scene->bodies()[1];
  TaserEffect* taser = &ModelHumanTestAccess::taser(*cop);
  int framesLeft = 200;
  while (TaserEffectTestAccess::paralysisSprites(*taser).empty() && --framesLeft > 0) frame();
  ASSERT_EQ(TaserEffectTestAccess::paralysisSprites(*taser).size(), 6u) << "the pursuer tasers the runner";
  EXPECT_EQ(childrenTagged(scene->world()->mainLayer()->node(), kTagParalysis).size(), 6u);
  EXPECT_GT(framesUntilRestart(scene), 0) << "a tasered run restarts";
  EXPECT_GT(fade(scene), 100);
  expectOnlyTheLiveBodiesOnScreen(scene);
}

TEST_F(SceneTest, ARunEndDuringTheRestartFadeIsIgnored) {
  window(1024, 768);
  Scene* scene = start();
  scene->resetUpButtontap(nullptr);
  // Both requests return early because restarting_ is set by the restart above.
  scene->scheduleRunEnd(0.0f);
  scene->scheduleVictory(0.0f);
  EXPECT_GT(fade(scene), 100);
  frames(10);
  EXPECT_FALSE(SceneTestAccess::isRestarting(*scene)) << "no second restart";
  EXPECT_EQ(nextScreen(), scene->getParent()) << "no victory";
}

TEST_F(SceneTest, ARestartCancelsAPendingVictory) {
  window(1024, 768);
  Scene* scene = start();
  // Finishing the run schedules the victory and hides the buttons.
  MainGame::instance()->finishRun(scene->playerBody(), nullptr);
  EXPECT_FALSE(scene->isPauseButtonVisible());
  frames(30);
  // After 30 frames of the victory's wait, the restart unschedules onVictory; the next 150 frames
  // pass well beyond its delay.
  scene->resetUpButtontap(nullptr);
  frames(150);
  EXPECT_EQ(nextScreen(), scene->getParent()) << "still the run";
  EXPECT_FALSE(MainGame::instance()->isFinished()) << "a new run";
}

TEST_F(SceneTest, TheVictoryLeadsToTheEndOfRunScreenOrAfterOneTrackToTheCredits) {
  struct Case {
    const char* track;
    bool credits;
  };
  window(1024, 768);
  for (const Case& c : {Case{"RUN", false}, Case{"TECHPARK_STORY_11", true}}) {
    SCOPED_TRACE(c.track);
    host().files[std::string(c.track) + ".xml"].bytes = kTrack;
    Scene* scene = start(c.track);
    CCScene* screen = scene->getParent() ? static_cast<CCScene*>(scene->getParent()) : nullptr;
    MainGame::instance()->finishRun(scene->playerBody(), nullptr);
    EXPECT_FALSE(scene->isTouchEnabled());
    // 90 frames of 16 ms make 1.44 s, short of the 1.5 s delay; 100 frames pass it.
    frames(90);
    EXPECT_EQ(nextScreen(), screen) << "1.5 s without a Time";
    frames(10);
    CCScene* next = nextScreen();
    ASSERT_NE(next, screen);
    EXPECT_EQ(layerOf<Credits>(next) != nullptr, c.credits);
    // The screen about to be shown is the director's next scene if one is set, and the running
    // scene otherwise.
    CCScene* shown = CCDirectorTestAccess::getNextScene(*director) ? CCDirectorTestAccess::getNextScene(*director) : director->getRunningScene();
    EXPECT_EQ(dynamic_cast<CCTransitionScene*>(shown) != nullptr, c.credits) << "the credits fade in";
    EXPECT_EQ(layerOf<Scene>(next), nullptr);
    settle();  // the fade lets go of the run
  }
}

TEST_F(SceneTest, AFailureOnTheFirstDowntownTrackUnlocksDamn) {
  window(1024, 768);
  for (const char* track : {"RUN", "DOWNTOWN_STORY_01"}) {
    SCOPED_TRACE(track);
    host().files[std::string(track) + ".xml"].bytes = kTrack;
    Scene* scene = start(track);
    MainGame::instance()->endRunCaught(scene->playerBody());
    const std::vector<std::string>& names = AchievementsTestAccess::getActivatedNames(*Achievements::instance());
    // Damn is unlocked only on the downtown track, and only once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Damn"), std::string(track) == "RUN" ? 0 : 1);
  }
}

// ---- gadgets ----

TEST_F(SceneTest, TheForceBlasterSpendsOneCopyAndDimsItsButtonAtNone) {
  window(1024, 768);
  UserRecord* record = UserRecord::current();
  ASSERT_NE(record, nullptr);
  record->addShopItem("GADGET_FORCEBLASTER", "GADGETS", true);
  // Slot 0 sits at height 120, with its button 120 in from the left.
  record->setGadgets({{"GADGET_FORCEBLASTER", 0}});
  Scene* scene = start();
  MenuItemSpriteAnimated* button = SceneTestAccess::gadgetLayer(*scene)->forceBlasterButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getPosition(), CCPoint(120, 120)) << "slot 0";
  auto* count = dynamic_cast<CCLabelTTF*>(SceneTestAccess::gadgetLayer(*scene)->container()->getChildByTag(1010101));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(std::string(count->getString()), "1 ");

  // useForceBlaster returns at once while input is off, so the count stays at 1.
  MainGame::instance()->setInputActive(false);
  scene->keyDown(qvoKeyZ);
  EXPECT_EQ(record->countGadget("GADGET_FORCEBLASTER"), 1) << "not while the player's input is off";
  MainGame::instance()->setInputActive(true);
  scene->playerBody()->setCameraFocus(true);  // as a zoom trigger gives it
  scene->keyDown(qvoKeyZ);
  // With input on, Z spends the only copy. The count reads "0 ", the button's image and the count
  // dim to 70, and the slot entry is removed.
  EXPECT_EQ(record->countGadget("GADGET_FORCEBLASTER"), 0);
  EXPECT_EQ(std::string(count->getString()), "0 ");
  EXPECT_EQ(count->getOpacity(), 70);
  EXPECT_EQ(record->gadgetEntryValue("GADGET_FORCEBLASTER"), -1) << "its slot freed";

  // A restart builds the buttons again in place of the old ones.
  record->addShopItem("GADGET_FORCEBLASTER", "GADGETS", true);
  record->setGadgets({{"GADGET_FORCEBLASTER", 1}});
  scene->resetUpButtontap(nullptr);
  CCArray* children = SceneTestAccess::gadgetLayer(*scene)->container()->getChildren();
  ASSERT_NE(children, nullptr);
  int menus = 0;
  for (CCObject* child : *children) menus += dynamic_cast<CCMenu*>(child) != nullptr;
  // build clears the container's old children, so exactly one menu remains.
  EXPECT_EQ(menus, 1);
  ASSERT_NE(SceneTestAccess::gadgetLayer(*scene)->forceBlasterButton(), nullptr);
  // The new slot, 1, sits at height 360.
  EXPECT_EQ(SceneTestAccess::gadgetLayer(*scene)->forceBlasterButton()->getPosition(), CCPoint(120, 360)) << "slot 1";
}

TEST_F(SceneTest, AHudButtonsHintBubbleHangsUnderTheMiddleOfItsHoverImage) {
  for (const screenkit::KitFile& file :
       screenkit::flatSheet("scene_buttons", {"pauseButton_activ", "reloadButton_activ"}, {9, 9, 9}))
    host().files[file.name].bytes = file.bytes;
  picture("Graphics/GUI/Hint.png");
  window(1024, 768);
  Scene* scene = start();
  for (MenuItemSpriteAnimated* button :
       {SceneTestAccess::pauseButtonItem(*scene), SceneTestAccess::restartButtonItem(*scene)}) {
    ASSERT_NE(button, nullptr);
    CCNode* hover = button->getDisabledImage();
    ASSERT_NE(hover, nullptr);
    ASSERT_EQ(hover->getContentSize().width, 16) << "the sheet's frame";
    ASSERT_NE(hover->getChildren(), nullptr);
    auto* bubble = dynamic_cast<CCSprite*>(static_cast<CCNode*>(hover->getChildren()->objectAtIndex(0)));
    ASSERT_NE(bubble, nullptr);
    // The bubble sits at x 8, half the width of the 16-wide frame, hanging from the frame's bottom
    // edge.
    EXPECT_EQ(bubble->getPosition(), CCPoint(8, 0));
    EXPECT_EQ(bubble->getAnchorPoint(), CCPoint(0.6036036f, 1.0f));
    EXPECT_FLOAT_EQ(bubble->getScaleY(), 2.5f);
  }
}

TEST_F(SceneTest, AGadgetsCountAndItsHoverImagesKeyPlateAndHintStandBesideIt) {
  window(1024, 768);
  for (const char* path : {"GADGET_FORCEBLASTER.png", "Graphics/GUI/GadgetHint.png", "Graphics/GUI/GadgetBtn.png"})
    picture(path);
  UserRecord* record = UserRecord::current();
  ASSERT_NE(record, nullptr);
  record->addShopItem("GADGET_FORCEBLASTER", "GADGETS", true);
  record->setGadgets({{"GADGET_FORCEBLASTER", 0}});
  Scene* scene = start();
  SceneGadjets* gadgets = SceneTestAccess::gadgetLayer(*scene);
  auto* count = dynamic_cast<CCLabelTTF*>(gadgets->container()->getChildByTag(1010101));
  ASSERT_NE(count, nullptr);
  // The count sits 200 in from the left at slot 0's height of 120, anchored at its left middle, at
  // z 11, as kGadgetSlotLayout gives it.
  EXPECT_EQ(count->getPosition(), CCPoint(200, 120));
  EXPECT_EQ(count->getAnchorPoint(), CCPoint(0, 0.5f));
  EXPECT_EQ(count->getZOrder(), 11);

  // Across the 4 x 4 hover image, at half its height: the hint 3.8 widths
  // out, the key plate and its "Z" 2.6, the gadget's name 3.1.
  ASSERT_NE(gadgets->forceBlasterButton(), nullptr);
  CCNode* hover = gadgets->forceBlasterButton()->getDisabledImage();
  ASSERT_NE(hover, nullptr);
  ASSERT_NE(hover->getChildren(), nullptr);
  std::vector<CCPoint> places;
  std::vector<int32_t> depths;
  for (CCObject* child : *hover->getChildren()) {
    places.push_back(static_cast<CCNode*>(child)->getPosition());
    depths.push_back(static_cast<CCNode*>(child)->getZOrder());
  }
  EXPECT_EQ(places, (std::vector<CCPoint>{{3.8f * 4, 2}, {2.6f * 4, 2}, {2.6f * 4, 2}, {3.1f * 4, 2}}));
  // The hint and the key plate are at z 0; the key's text and the gadget's name are at z 1.
  EXPECT_EQ(depths, (std::vector<int32_t>{0, 0, 1, 1}));
}

// ---- debug tools ----

TEST_F(SceneTest, DebugToolsStepSlowKillAndDrawTheOverlay) {
  window(1024, 768);
  Scene* scene = start();
  scene->togglePauseItem(nullptr);
  EXPECT_TRUE(scene->isPaused());
  const int32_t counted = scene->frameCounter();
  // Steps exactly once and stays paused.
  scene->stepOneFrame(nullptr);
  EXPECT_EQ(scene->frameCounter(), counted + 1);
  EXPECT_TRUE(scene->isPaused());
  // The first toggle sets tag 1 and slow time, a factor of 10; the second restores 1.
  scene->toggleSlowMode(nullptr);
  EXPECT_EQ(GameSettings::instance()->timeFactor, 10.0f);
  scene->toggleSlowMode(nullptr);
  EXPECT_EQ(GameSettings::instance()->timeFactor, 1.0f);
  // The overlay attaches to the main layer's node and is removed on the next toggle.
  scene->toggleOverlayItem(nullptr);
  ASSERT_NE(SceneTestAccess::pointOverlay(*scene), nullptr);
  EXPECT_EQ(SceneTestAccess::pointOverlay(*scene)->getParent(), scene->world()->mainLayer()->node());
  frames(2);  // drawn
  scene->toggleOverlayItem(nullptr);
  EXPECT_EQ(SceneTestAccess::pointOverlay(*scene), nullptr);
  scene->toggleWhereBot(nullptr);
  EXPECT_TRUE(scene->isPaused()) << "looking at the bot";
  scene->toggleWhereBot(nullptr);
  EXPECT_FALSE(scene->isPaused()) << "back at the player";
  scene->killPlayer(nullptr);
  EXPECT_TRUE(scene->playerBody()->isRagdoll());
}

// ---- bad input ----

TEST_F(SceneTest, BrokenOrIncompleteTracksBuildAndRunEmpty) {
  // Truncated XML.
  host().files["BROKEN.xml"].bytes = "<Root><Models><P Name=";
  // Each variant changes one Type attribute of the sample track. NOPLAY then builds no bodies;
  // NOPLAYER builds both bodies, but neither is the player.
  host().files["NOPLAY.xml"].bytes = std::string(kTrack).replace(std::string(kTrack).find("Type=\"3\""), 8, "Type=\"1\"");
  host().files["NOPLAYER.xml"].bytes =
      std::string(kTrack).replace(std::string(kTrack).find("Type=\"1\" Color"), 8, "Type=\"0\"");
  window(1024, 768);
  struct Case {
    const char* track;
    size_t bodies;
    bool marker;
  };
  // No file is given for MISSING.
  for (const Case& c : {Case{"MISSING", 0, false}, Case{"BROKEN", 0, false}, Case{"NOPLAY", 0, false},
                        Case{"NOPLAYER", 2, false}}) {
    SCOPED_TRACE(c.track);
    Scene* scene = start(c.track);
    EXPECT_EQ(scene->bodies().size(), c.bodies);
    EXPECT_EQ(SceneTestAccess::botMarker(*scene) != nullptr, c.marker);
    EXPECT_EQ(scene->playerBody(), nullptr);
    frames(30);
    scene->keyDown(qvoKeyRight);  // dropped
    // Every debug action is called with no player and no bot, and each one returns without acting.
    scene->toggleOverlayItem(nullptr);
    scene->toggleWhereBot(nullptr);
    scene->killPlayer(nullptr);
    scene->stepOneFrame(nullptr);
    // Without a body, makeRunResult skips the player's part, so those counts stay at 0.
    const RunResult result = scene->makeRunResult();
    EXPECT_EQ(result.points, 0);
    EXPECT_EQ(result.bonusesTaken, 0);
  }
}

}  // namespace
