/*
 * Keeps one settings object for the whole process, made on the first call and never deleted, and
 * caches the player body of whichever run's bodies were last handed to it.
 */
#include "module/game/stage/game_settings.h"

#include "module/game/stage/run_bodies.h"

GameSettings* GameSettings::instance() {
  static GameSettings* const settings = new GameSettings;
  return settings;
}

void GameSettings::setModels(const RunBodies* world) {
  bodySource_ = world;
  // The body is looked up once here and cached. findPlayerModel asks the world again on each call,
  // while getPlayerModel returns this cached pointer.
  playerBody_ = findPlayerModel();
}

void GameSettings::dropModels(const RunBodies* world) {
  // A drop from any other world is ignored, so deleting an older world's bodies cannot clear a
  // newer world set since.
  if (bodySource_ != world) return;
  bodySource_ = nullptr;
  playerBody_ = nullptr;
}

ModelHuman* GameSettings::findPlayerModel() const { return bodySource_ ? bodySource_->playerBody() : nullptr; }

ModelHuman* GameSettings::getPlayerModel() const { return playerBody_; }
