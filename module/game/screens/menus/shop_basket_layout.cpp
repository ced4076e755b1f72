#include "module/game/screens/menus/shop_basket_layout.h"

namespace {

constexpr Placement kBasketPictures[] = {
    // element      sheet           frame        x  y     z
    {"top line",    kBasketCommon1, "up_line",   0, 624,  0},
    {"bottom line", kBasketCommon1, "down_line", 0, -614, 0},
};

}  // namespace

std::span<const Placement> basketPictures() { return kBasketPictures; }
