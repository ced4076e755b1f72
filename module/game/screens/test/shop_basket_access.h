// What tests read of ShopBasket beyond its public face.
#pragma once

#include "module/game/screens/menus/shop_basket.h"

// Each static returns a member of the basket. The two strings come back by const reference into
// the basket, so a test reading them later sees the basket's current values, not those at the
// call.
struct ShopBasketTestAccess {
  static GadjetSlots* gadgetSlots(const ShopBasket& self) { return self.slots_; }
  static HorizontalScroller* scroller(const ShopBasket& self) { return self.scroller_; }
  static scene2d::CCMenuItem* buyButton(const ShopBasket& self) { return self.buy_; }
  static scene2d::CCMenuItem* backButton(const ShopBasket& self) { return self.back_; }
  static const std::string& group(const ShopBasket& self) { return self.group_; }
  static bool isFromShop(const ShopBasket& self) { return self.fromShop_; }
  static const std::string& rememberedItem(const ShopBasket& self) { return self.remembered_; }
};
