/*
 * Switches slow motion through the game settings. activate turns the time factor on, update counts
 * frames while active, and deactivate turns the factor off and zeroes the counter.
 */
#include "module/game/world/gadgets/gadjet_slow_mode.h"

#include "module/game/body/human/model_human.h"
#include "module/game/world/run/game_settings.h"
#include "module/game/world/run/run_scene.h"

Gadjet_SlowMode::Gadjet_SlowMode() : Gadjet("", kGadgetSlowMode), scene(RunScene::current) {}

void Gadjet_SlowMode::update() {
  if (!active) return;
  // With 3 seconds the counter is checked at 0 through 181, so the 182nd update after activation
  // ends it.
  if (frameCounter > durationSeconds * 60) deactivate();
  ++frameCounter;
}

bool Gadjet_SlowMode::canUse() {
  // A factor of 10 means slow motion is already on.
  if (int32_t(GameSettings::instance()->timeFactor) == 10) return false;
  const ModelHuman* human = scene ? scene->playerBody() : nullptr;
  return human && !human->isEndCodeRecorded();
}

void Gadjet_SlowMode::activate() {
  active = true;
  GameSettings::instance()->setTimeFactor(true);
}

void Gadjet_SlowMode::deactivate() {
  active = false;
  GameSettings::instance()->setTimeFactor(false);
  frameCounter = 0;
}
