#include "module/game/services/shop/shop.h"

#include "module/framework/nodes/cc_scene.h"

// Bumps the process-wide count, then hands back a new empty scene.
scene2d::CCScene* Shop::createScene() {
  ++created();
  return scene2d::CCScene::create();
}

int& Shop::created() {
  static int count = 0;
  return count;
}
