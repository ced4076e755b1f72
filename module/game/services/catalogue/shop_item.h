// An item of a shop category: a trick, a piece of clothing or a gadget.
#pragma once

#include "module/game/services/catalogue/game_object.h"

class ShopItem final : public GameObject {
 public:
  // The common attributes, then Price (0 when absent).
  explicit ShopItem(const pugi::xml_node& element);

  int32_t getPrice() const { return price_; }

 private:
  int32_t price_;
};
