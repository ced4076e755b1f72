/*
 * Gives the single settings object, created on first call and never deleted.
 */
#include "module/game/world/base/game_settings.h"

GameSettings* GameSettings::instance() {
  static GameSettings* const settings = new GameSettings;
  return settings;
}
