#include "module/framework/nodes/cc_scene.h"

#include "module/framework/director/cc_director.h"

namespace scene2d {

CCScene* CCScene::create() {
  auto* scene = new CCScene;
  scene->init();
  scene->autorelease();
  return scene;
}

bool CCScene::init() {
  setContentSize(CCDirector::shared()->getWinSize());
  return true;
}

}  // namespace scene2d
