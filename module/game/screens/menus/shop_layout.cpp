#include "module/game/screens/menus/shop_layout.h"

namespace {

constexpr Placement kShopPictures[] = {
    // element          sheet         frame              x  y     z
    {"top line",        kShopCommon1, "up_line",         0, 624,  0},
    {"bottom line",     kShopCommon1, "down_line",       0, -614, 0},
    {"title underline", kShopCommon1, "title_underline", 0, 350,  0},
};

}  // namespace

std::span<const Placement> shopPictures() { return kShopPictures; }
