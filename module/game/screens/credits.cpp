/*
 * Records each run result it is asked for and returns an empty scene in its place.
 */
#include "module/game/screens/credits.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* Credits::createScene(RunResult result) {
  scenesMade().push_back(result);
  return scene2d::CCScene::create();
}

std::vector<RunResult>& Credits::scenesMade() {
  static std::vector<RunResult> made;
  return made;
}
