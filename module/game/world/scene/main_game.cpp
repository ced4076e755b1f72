/*
 * Hands out one MainGame, made on first call and never deleted.
 */
#include "module/game/world/scene/main_game.h"

MainGame* MainGame::instance() {
  static MainGame* arbiter = new MainGame;
  return arbiter;
}
