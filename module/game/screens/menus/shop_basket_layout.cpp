/*
 * Lists the basket's placements: the top and bottom frame lines from the first common sheet, then
 * back and buy with their captions. The offsets are measured in from the left or right box edge,
 * so buy and its caption mirror back's at negative x, and each button's touch margin is 160.
 */
#include "module/game/screens/menus/shop_basket_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kBasketLayout[] = {
    frameLine(FrameLine::kTop, kBasketCommon1),
    frameLine(FrameLine::kBottom, kBasketCommon1),
    // element       sheet           shows                                           x     y     z  from         anchor
    {"back",         kBasketCommon2, shows::frameButton("backButton").margin(160),   230,  -614, 0, box::kLeft},
    {"back caption", kBasketContent, shows::label("ctrl_back", 60),                  350,  -614, 1, box::kLeft,  box::kLeft},
    {"buy",          kBasketCommon2, shows::frameButton("coins_button").margin(160), -230, -614, 0, box::kRight},
    {"buy caption",  kBasketContent, shows::label("ctrl_buy", 60),                   -350, -614, 2, box::kRight, box::kRight},
};

}  // namespace

std::span<const Placement> basketLayout() { return kBasketLayout; }
