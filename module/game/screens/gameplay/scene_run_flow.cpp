// The scene's frame and run flow: each frame's step, the fades in and to
// black, the rebuild at full black, the buttons, the pause, the restart,
// and the run's end in a restart or the victory.
#include "module/game/screens/gameplay/scene.h"

#include "module/framework/base/cc_log.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/game/body/human/model_human.h"
#include "module/game/screens/gameplay/bot_marker.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene_gadjets.h"
#include "module/game/screens/gameplay/track_timer.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/gadgets/run_gadget_list.h"
#include "module/game/world/track/track_world.h"
#include "module/game/world/triggers/trigger_runner_help.h"

using namespace scene2d;

namespace {

// A run end on this track unlocks the Damn achievement.
constexpr const char* kDamnTrack = "DOWNTOWN_STORY_01";
// A victory on this track leads to the credits instead of the end-of-run screen.
constexpr const char* kCreditsTrack = "TECHPARK_STORY_11";
// Opacity change per fade frame: starting from 255, it takes 51 frames to reach 0.
constexpr int32_t kOverlayFadeStep = 5;
// One frame of the run in milliseconds: 1000/60 in single precision.
constexpr double kFrameMs = double(1000.0f / 60.0f);

}  // namespace

void Scene::update(float) {
  // Paused frames neither step the run nor count toward its time.
  if (paused_) return;
  stepRun();
}

// The camera, world, gadgets and marker step in that order. The counter is the run's time and is
// read by makeRunResult.
void Scene::stepRun() {
  if (camera_) camera_->update();
  if (world_) world_->step();
  if (gadgets_) gadgets_->runGadgetsFrame();
  if (botMarker_) botMarker_->update();
  ++frameCounter_;
}

void Scene::startFade(bool toBlack) {
  fadingToBlack_ = toBlack;
  // update is unscheduled and scheduled again after fadeStep, so both run every frame while the
  // fade lasts.
  unschedule(&Scene::update);
  schedule(&Scene::fadeStep);
  schedule(&Scene::update);
}

void Scene::fadeStep(float) {
  // Clamped to 0..255 so that the exact equality checks below are always reached.
  overlayOpacity_ += fadingToBlack_ ? kOverlayFadeStep : -kOverlayFadeStep;
  if (overlayOpacity_ < 0) overlayOpacity_ = 0;
  if (overlayOpacity_ > 255) overlayOpacity_ = 255;
  if (fadeOverlay_) fadeOverlay_->setOpacity(uint8_t(overlayOpacity_));
  MainGame* arbiter = MainGame::instance();
  // End of the fade-in: the overlay is hidden, the run's time restarts from 0, and input and the
  // keypad come back on.
  if (!fadingToBlack_ && overlayOpacity_ == 0) {
    unschedule(&Scene::fadeStep);
    if (fadeOverlay_) fadeOverlay_->setVisible(false);
    frameCounter_ = 0;
    if (!paused_) {
      enableButtons(true);
      showButtons(true);
    }
    // Nothing done since the start, or back from the background: the run
    // waits in the pause layer.
    if (!interacted_ || arbiter->isApplicationPaused()) {
      if (gadgetLayer_) gadgetLayer_->setVisible(false);
      if (pauseLayer_) pauseLayer_->setVisible(true);
      showButtons(false);
      paused_ = true;
    }
    // Cleared so the next fade-in again requires a fresh key or touch before the run proceeds.
    interacted_ = false;
    if (pauseLayer_) pauseLayer_->applySoundSettings();
    restarting_ = false;
    setKeypadEnabled(true);
    arbiter->setInputActive(true);
  } else if (fadingToBlack_ && overlayOpacity_ == 255) {
    unschedule(&Scene::fadeStep);
    rebuildRun();
    // rebuildRun leaves paused_ false. Without interaction the run is paused again, so no frame
    // counts before the fade-in decides where the run waits.
    if (!interacted_) paused_ = true;
  }
}

// Drops the overlay, which holds the player, before the bodies go. An open help prompt is answered
// with no keys. The layers are reset before the bodies are deleted and made again, and bound again
// afterwards. The camera is reset and placed before pushing to the layers, and the gadgets bind to
// the new bodies.
void Scene::rebuildRun() {
  setPointOverlay(false);
  overlayOn_ = false;
  frameCounter_ = 0;
  botMarker_.reset();
  if (helpHint_ || TriggerRunnerHelp::helpShown) TriggerRunnerHelp::answer(nullptr);
  world_->resetLayers();
  deleteBodies();
  createBodies();
  placeCoins();
  world_->bindLayers();
  camera_->reset();
  // The rebuilt run always starts at a zoom of 0.5.
  camera_->setZoom(0.5f, true);
  world_->placeCamera();
  startFade(false);
  camera_->pushToLayers();
  gadgets_->bindAll();
  MainGame::instance()->reset();
  if (gadgetLayer_) gadgetLayer_->setVisible(true);
  showButtons(true);
  enableButtons(true);
  setTouchEnabled(true);
  // fadeStep, on full black, may set this back to paused right after the call.
  paused_ = false;
}

// ---- buttons and flow ----

bool Scene::isPauseButtonVisible() const { return pauseButton_ && pauseButton_->isVisible(); }

void Scene::showButtons(bool shown) {
  if (pauseButton_) pauseButton_->setVisible(shown);
  if (restartButton_) restartButton_->setVisible(shown);
}

void Scene::enableButtons(bool enabled) {
  if (pauseButton_) pauseButton_->setEnabled(enabled);
  if (restartButton_) restartButton_->setEnabled(enabled);
}

// Toggles the pause, and is ignored while restarting. A null sender on a running run plays the
// click, as keys do; a menu item sender does not.
void Scene::pauseButton(CCObject* sender) {
  if (restarting_) return;
  if (!paused_ && !sender) playClick();
  paused_ = !paused_;
  ccLog("%s", "Scene::pauseButton");
  if (pauseLayer_) {
    pauseLayer_->setVisible(paused_);
    pauseLayer_->refreshCoins();
  }
  if (gadgetLayer_) gadgetLayer_->setVisible(!paused_);
  showButtons(!paused_);
  // The buttons stay enabled in both states; only their visibility follows the pause.
  enableButtons(true);
}

void Scene::resumeFromPause(bool withCountdown) {
  // Rebuilds the gadget buttons from the profile as it stands now, and binds the gadgets again.
  if (gadgetLayer_) gadgetLayer_->build();
  if (gadgets_) gadgets_->bindAll();
  if (world_) world_->refreshTricks();
  if (pauseLayer_) pauseLayer_->setVisible(false);
  MainGame::instance()->setInputActive(true);
  // With a countdown, the timer takes over. Without one, pauseButton with a null sender toggles
  // paused_ back off and shows the buttons.
  if (withCountdown && timer_) {
    timer_->start();
    timer_->scheduleTick();
  } else {
    pauseButton(nullptr);
  }
}

// Restart. Cancels a pending victory and counts as interaction, so the new run does not wait in
// the pause layer unless onRunEnd restores the flag. Then fades to black; restarting_ blocks
// pausing and further run ends until the fade-in ends.
void Scene::resetUpButtontap(CCObject*) {
  if (restarting_) return;
  unschedule(&Scene::onVictory);
  interacted_ = true;
  if (gadgetLayer_) gadgetLayer_->setVisible(true);
  if (pauseLayer_) pauseLayer_->setVisible(false);
  enableButtons(false);
  ccLog("%s", "Scene::resetUpButtontap");
  startFade(true);
  paused_ = true;
  if (fadeOverlay_) fadeOverlay_->setVisible(true);
  restarting_ = true;
  if (gadgetLayer_) gadgetLayer_->build();
}

// Ignored during a restart. Otherwise the buttons and keypad go off, and onRunEnd follows after
// delay seconds.
void Scene::scheduleRunEnd(float delay) {
  if (restarting_) return;
  if (GameSettings::instance()->getTrackName() == kDamnTrack) Achievements::unlockDamn();
  enableButtons(false);
  setKeypadEnabled(false);
  scheduleInterval(&Scene::onRunEnd, delay);
}

void Scene::onRunEnd(float) {
  // Unscheduled first, so the interval fires only once.
  unschedule(&Scene::onRunEnd);
  // A death restarts the run but keeps whether the player had done anything, so an idle death
  // lands in the pause layer.
  const bool remembered = interacted_;
  resetUpButtontap(nullptr);
  interacted_ = remembered;
}

void Scene::scheduleVictory(float delay) {
  if (restarting_) return;
  enableButtons(false);
  showButtons(false);
  scheduleInterval(&Scene::onVictory, delay);
}

// The time comes from the counter. 60 frames give int(60 × 16.6666660) = 999 ms: 0 s and 99
// hundredths. 3601 frames give 60016 ms: 1 min, 0 s and 1 hundredth.
RunResult Scene::makeRunResult() const {
  RunResult result;
  result.completed = 1;
  result.timeMs = int32_t(double(frameCounter_) * kFrameMs);
  const int32_t seconds = result.timeMs / 1000;
  result.seconds = seconds % 60;
  result.minutes = seconds / 60;
  result.hundredths = (result.timeMs / 10) % 100;
  // A track without a player's body counts nothing of the player's.
  if (const ModelHuman* player = playerBody()) {
    result.points = player->collectedScore();
    result.tricksDone = int32_t(player->doneTricks().size());
    result.bonusesTaken = int32_t(player->takenItems().size());
  }
  if (world_) {
    result.pointsTotal = world_->sumScore();
    result.tricksTotal = world_->countTricks();
    result.bonusesTotal = world_->countBonuses();
  }
  result.stars = 0;
  return result;
}

void Scene::onVictory(float) {
  // Unscheduled first so the victory is handled once; resetUpButtontap also unschedules it to
  // cancel a pending one.
  unschedule(&Scene::onVictory);
  ccLog("----------------------- 1");
  const RunResult result = makeRunResult();
  ccLog("----------------------- 11");
  // Only the credits track goes through a fade; every other track replaces the scene with the end
  // screen directly.
  if (GameSettings::instance()->getTrackName() == kCreditsTrack)
    replaceWithFade(kScreenFade, Credits::createScene(result));
  else
    CCDirector::shared()->replaceScene(EndGameScene::createScene(result));
}
