// What tests read of Shop beyond its public face.
#pragma once

#include "module/game/screens/menus/shop.h"

struct ShopTestAccess {
  static const std::vector<scene2d::CCMenuItem*>& groupButtons(const Shop& self) { return self.groupButtons_; }
  static scene2d::CCMenuItem* highlighted(const Shop& self) { return self.highlighted_; }
  static scene2d::CCMenuItem* backButton(const Shop& self) { return self.back_; }
};
