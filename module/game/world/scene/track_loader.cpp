/*
 * Records "mode target" for each loading screen asked for, then returns an empty autoreleased
 * scene; the record list lasts for the whole process.
 */
#include "module/game/world/scene/track_loader.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* createTrackLoaderScene(int32_t mode, int32_t target) {
  trackLoaderScenesMade().push_back(std::to_string(mode) + " " + std::to_string(target));
  return scene2d::CCScene::create();
}

std::vector<std::string>& trackLoaderScenesMade() {
  static std::vector<std::string> made;
  return made;
}
