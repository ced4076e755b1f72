#include "module/game/screens/menus/shop_layout.h"

namespace {

constexpr Placement kShopPictures[] = {
    // element          sheet         shows                            x  y     z
    {"top line",        kShopCommon1, shows::frame("up_line"),         0, 624,  0},
    {"bottom line",     kShopCommon1, shows::frame("down_line"),       0, -614, 0},
    {"title underline", kShopCommon1, shows::frame("title_underline"), 0, 350,  0},
};

}  // namespace

std::span<const Placement> shopPictures() { return kShopPictures; }
