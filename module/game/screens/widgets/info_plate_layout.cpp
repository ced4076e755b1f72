/*
 * Lists the info plate's three pictures on its one batch: each one's name, frame, offset from the
 * plate's anchor and draw order, with the background beneath both icons.
 */
#include "module/game/screens/widgets/info_plate_layout.h"

namespace {

constexpr Placement kInfoPlatePictures[] = {
    // element     sheet            shows                                x     y  z
    {"background", kInfoPlateBatch, shows::frame("InfoPlate_BG"),        -8,   0, -1},
    {"star",       kInfoPlateBatch, shows::frame("InfoPlate_star_btn"),  -410, 0, 0},
    {"money",      kInfoPlateBatch, shows::frame("InfoPlate_money_btn"), -112, 0, 1},
};

}  // namespace

std::span<const Placement> infoPlatePictures() { return kInfoPlatePictures; }
