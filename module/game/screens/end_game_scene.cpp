/*
 * Each createScene call appends its result to a list kept for the whole process, then returns an
 * empty scene.
 */
#include "module/game/screens/end_game_scene.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* EndGameScene::createScene(RunResult result) {
  shown().push_back(result);
  return scene2d::CCScene::create();
}

std::vector<RunResult>& EndGameScene::shown() {
  static auto* results = new std::vector<RunResult>;
  return *results;
}
