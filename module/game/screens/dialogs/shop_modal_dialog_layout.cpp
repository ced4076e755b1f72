#include "module/game/screens/dialogs/shop_modal_dialog_layout.h"

namespace {

constexpr Placement kShopDialogPictures[] = {
    // element    sheet               shows                                x    y    z
    {"coin icon", kShopDialogContent, shows::frame("InfoPlate_money_btn"), -10, 174, 2},
};

constexpr Placement kShopDialogGadgetPictures[] = {
    // element       sheet               shows                            x    y    z
    {"green corner", kShopDialogContent, shows::frame("shopGreenCorner"), 562, 384, 2},
};

}  // namespace

std::span<const Placement> shopDialogPictures() { return kShopDialogPictures; }
std::span<const Placement> shopDialogGadgetPictures() { return kShopDialogGadgetPictures; }
