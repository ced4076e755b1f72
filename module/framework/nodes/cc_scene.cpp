/*
 * Builds the root scene in two steps: the constructor fixes the anchor settings, and init, which
 * needs a director, sizes the scene.
 */
#include "module/framework/nodes/cc_scene.h"

#include "module/framework/director/cc_director.h"

namespace scene2d {

CCScene::CCScene() {
  setIgnoreAnchorForPosition(true);
  setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

CCScene* CCScene::create() {
  auto* scene = new CCScene;
  if (!scene->init()) {
    // Deleted directly, since autorelease comes only after a successful init.
    delete scene;
    return nullptr;
  }
  scene->autorelease();
  return scene;
}

bool CCScene::init() {
  CCDirector* director = CCDirector::sharedIfAny();
  if (!director) return false;
  setContentSize(director->getWinSize());
  return true;
}

}  // namespace scene2d
