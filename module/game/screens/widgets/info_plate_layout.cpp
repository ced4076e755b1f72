#include "module/game/screens/widgets/info_plate_layout.h"

namespace {

constexpr Placement kInfoPlatePictures[] = {
    // element     sheet            frame                  x     y  z
    {"background", kInfoPlateBatch, "InfoPlate_BG",        -8,   0, -1},
    {"star",       kInfoPlateBatch, "InfoPlate_star_btn",  -410, 0, 0},
    {"money",      kInfoPlateBatch, "InfoPlate_money_btn", -112, 0, 1},
};

}  // namespace

std::span<const Placement> infoPlatePictures() { return kInfoPlatePictures; }
