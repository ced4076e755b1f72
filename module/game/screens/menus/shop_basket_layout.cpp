#include "module/game/screens/menus/shop_basket_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kBasketPictures[] = {
    frameLine(FrameLine::kTop, kBasketCommon1),
    frameLine(FrameLine::kBottom, kBasketCommon1),
};

}  // namespace

std::span<const Placement> basketPictures() { return kBasketPictures; }
