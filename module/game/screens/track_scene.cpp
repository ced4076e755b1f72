/*
 * Counts every TrackScene::createScene call in a function-local static and returns a new empty
 * scene.
 */
#include "module/game/screens/track_scene.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* TrackScene::createScene() {
  ++created();
  return scene2d::CCScene::create();
}

int& TrackScene::created() {
  static int count = 0;
  return count;
}
