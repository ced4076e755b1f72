#include "module/game/world/arbiter/main_game.h"

#include "module/game/base/unset_value.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/run/run_scene.h"

namespace {

// What each failure does besides recording its code: one row per end.
struct EndRow {
  int32_t code;
  bool ragdoll;
  bool detachCamera;
};
constexpr EndRow kEnds[] = {
    {2, true, true},    // death
    {3, false, true},   // lost
    {4, false, false},  // caught
    {8, true, true},    // tasered
};

constexpr float kDeathDelay = 1.0f;
constexpr float kCaughtDelay = 1.0f;
constexpr float kTaserDelay = 0.5f;
constexpr float kVictoryDelay = 1.5f;

void detachCamera() {
  if (GameCamera* camera = GameCamera::current()) camera->detachTarget();
}

}  // namespace

MainGame* MainGame::instance() {
  static MainGame arbiter;
  return &arbiter;
}

void MainGame::endRunDeath(Model* body) { endRun(body, End::Death, kDeathDelay); }

void MainGame::endRunLost(Model* body, float time) { endRun(body, End::Lost, isUnsetValue(time) ? 0.0f : time); }

void MainGame::endRunCaught(Model* body) { endRun(body, End::Caught, kCaughtDelay); }

void MainGame::endRunTasered(Model* body) {
  if (body) body->activate();
  endRun(body, End::Tasered, kTaserDelay);
}

void MainGame::endRun(Model* body, End end, float delay) {
  if (finished_ || ended_ || !body) return;
  auto* human = dynamic_cast<ModelHuman*>(body);
  if (end == End::Death) {
    if (human && human->participant() && human->participant()->isBot()) return;
    Achievements::onBoneBreakDeath();
  }
  const EndRow& row = kEnds[int(end)];
  inputActive_ = false;
  if (human) human->setEndCode(row.code);
  if (row.ragdoll) body->activate();
  if (row.detachCamera) detachCamera();
  if (scene_) scene_->scheduleRunEnd(delay);
  ended_ = true;
}

// The finish tests neither flag in the original rule, so a runner that was
// caught or lost (no ragdoll) could walk into a finish with a short Time and
// win a lost run. A finish after an accepted failure does nothing.
void MainGame::finishRun(Model* body, const RunFinish* finish) {
  if (ended_) return;
  inputActive_ = false;
  finished_ = true;
  if (scene_) scene_->setTouchEnabled(false);
  if (auto* human = dynamic_cast<ModelHuman*>(body)) human->markEndRecorded();
  detachCamera();
  const float time = finish ? finish->getTime() : kVictoryDelay;
  if (scene_) scene_->scheduleVictory(isUnsetValue(time) ? kVictoryDelay : time);
}
