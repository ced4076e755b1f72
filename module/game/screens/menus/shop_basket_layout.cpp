#include "module/game/screens/menus/shop_basket_layout.h"

namespace {

constexpr Placement kBasketPictures[] = {
    // element      sheet           shows                      x  y     z
    {"top line",    kBasketCommon1, shows::frame("up_line"),   0, 624,  0},
    {"bottom line", kBasketCommon1, shows::frame("down_line"), 0, -614, 0},
};

}  // namespace

std::span<const Placement> basketPictures() { return kBasketPictures; }
