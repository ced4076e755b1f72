#include "module/game/screens/menus/location_scroller_layout.h"

namespace {

constexpr Placement kLocationPictures[] = {
    // element          sheet                 shows                            x  y                 z
    {"title underline", kLocationFrameCommon, shows::frame("title_underline"), 0, 350,              0},
    {"slider line",     kLocationFrameCommon, shows::frame("slider_line"),     0, kLocationSliderY, 0},
    {"slider knob",     kLocationFrameCommon, shows::frame("slider"),          0, kLocationSliderY, 0},
};

}  // namespace

std::span<const Placement> locationPictures() { return kLocationPictures; }
