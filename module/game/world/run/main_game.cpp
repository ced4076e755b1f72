/*
 * Records each run end it is told of, in call order, as an operation name with its body. The lost
 * time and the finish trigger go to their own lists in the same order. No call here changes the
 * ended or finished flags.
 */
#include "module/game/world/run/main_game.h"

MainGame* MainGame::instance() {
  // Created on first use and shared by every caller.
  static MainGame arbiter;
  return &arbiter;
}

void MainGame::endRunDeath(Model* body) { calls.emplace_back("endRunDeath", body); }

void MainGame::endRunTasered(Model* body) { calls.emplace_back("endRunTasered", body); }

void MainGame::endRunLost(Model* body, float time) {
  calls.emplace_back("endRunLost", body);
  lostTimes.push_back(time);
}

void MainGame::finishRun(Model* body, TriggerRunnerCPoint* trigger) {
  calls.emplace_back("finishRun", body);
  finishTriggers.push_back(trigger);
}

void MainGame::endRunCaught(Model* body) { calls.emplace_back("endRunCaught", body); }
