/*
 * Records each purgeTextures argument in a function-local static vector, then returns a new empty
 * scene.
 */
#include "module/game/screens/select_track_scene.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* Select_trackScene::createScene(bool purgeTextures) {
  created().push_back(purgeTextures);
  return scene2d::CCScene::create();
}

std::vector<bool>& Select_trackScene::created() {
  static std::vector<bool> made;
  return made;
}
