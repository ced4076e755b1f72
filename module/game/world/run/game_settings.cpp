/*
 * Process-wide settings that hold the bound source of run bodies and cache the player's body. That
 * body is found once, when the source is bound, and getPlayerModel returns the cached body without
 * searching again.
 */
#include "module/game/world/run/game_settings.h"

#include "module/game/body/human/model_human.h"
#include "module/game/world/participants/participant_descriptor.h"
#include "module/game/world/run/run_bodies.h"

GameSettings* GameSettings::instance() {
  static GameSettings* const settings = new GameSettings;
  return settings;
}

void GameSettings::setModels(const RunBodies* world) {
  bodySource_ = world;
  playerBody_ = findPlayerModel();
}

void GameSettings::dropModels(const RunBodies* world) {
  // Only the currently bound source is dropped, so a stale world's drop leaves a newer binding
  // intact.
  if (bodySource_ != world) return;
  bodySource_ = nullptr;
  playerBody_ = nullptr;
}

ModelHuman* GameSettings::findPlayerModel() const {
  if (!bodySource_) return nullptr;
  // The first body whose participant is not a bot wins.
  for (ModelHuman* body : bodySource_->bodies())
    if (!body->participant()->isBot()) return body;
  return nullptr;
}

ModelHuman* GameSettings::getPlayerModel() const { return playerBody_; }
