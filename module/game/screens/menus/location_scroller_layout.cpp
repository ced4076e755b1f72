#include "module/game/screens/menus/location_scroller_layout.h"

namespace {

constexpr Placement kLocationPictures[] = {
    // element          sheet                 frame              x  y                 z
    {"title underline", kLocationFrameCommon, "title_underline", 0, 350,              0},
    {"slider line",     kLocationFrameCommon, "slider_line",     0, kLocationSliderY, 0},
    {"slider knob",     kLocationFrameCommon, "slider",          0, kLocationSliderY, 0},
};

}  // namespace

std::span<const Placement> locationPictures() { return kLocationPictures; }
