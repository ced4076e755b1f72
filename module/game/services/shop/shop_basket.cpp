/*
 * Each scene request appends its group and a fromShop flag to a process-wide list, so group "A"
 * asked from the shop is stored as "A 1", then returns an empty scene.
 */
#include "module/game/services/shop/shop_basket.h"

#include "module/framework/nodes/cc_scene.h"

scene2d::CCScene* ShopBasket::createScene(const std::string& group, bool fromShop) {
  scenesMade().push_back(group + (fromShop ? " 1" : " 0"));
  return scene2d::CCScene::create();
}

std::vector<std::string>& ShopBasket::scenesMade() {
  static std::vector<std::string> made;
  return made;
}
