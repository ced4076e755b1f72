/*
 * Holds the shop front's three fixed frame lines (top, bottom and title underline), all from the
 * first common batch, and hands them out as a span.
 */
#include "module/game/screens/menus/shop_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kShopPictures[] = {
    frameLine(FrameLine::kTop, kShopCommon1),
    frameLine(FrameLine::kBottom, kShopCommon1),
    frameLine(FrameLine::kTitleUnderline, kShopCommon1),
};

}  // namespace

std::span<const Placement> shopPictures() { return kShopPictures; }
