#include "module/game/screens/select_track_scene.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* Select_trackScene::createScene(bool storyFirst) {
  scenesMade().push_back(storyFirst);
  return scene2d::CCScene::create();
}

std::vector<bool>& Select_trackScene::scenesMade() {
  static std::vector<bool> made;
  return made;
}
