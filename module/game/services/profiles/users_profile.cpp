/*
 * Each call makes a new empty scene and bumps a process-wide counter held in a function-local
 * static.
 */
#include "module/game/services/profiles/users_profile.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* UsersProfile::createScene() {
  ++created();
  return scene2d::CCScene::create();
}

int& UsersProfile::created() {
  static int count = 0;
  return count;
}
