#include "module/game/world/run/main_game.h"

MainGame* MainGame::instance() {
  static MainGame arbiter;
  return &arbiter;
}

void MainGame::endRunDeath(Model* body) { calls.emplace_back("endRunDeath", body); }
