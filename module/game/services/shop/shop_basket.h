// Stand-in of the shop's basket until the shop is built: its scene is an
// empty one, and each scene asked for is recorded.
#pragma once

#include <string>
#include <vector>

namespace scene2d {
class CCScene;
}

class ShopBasket {
 public:
  // A scene holding the basket of the group; autoreleased.
  static scene2d::CCScene* createScene(const std::string& group, bool fromShop);

  // ---- stand-in only ----
  // "group fromShop" per scene made.
  static std::vector<std::string>& scenesMade();
};
