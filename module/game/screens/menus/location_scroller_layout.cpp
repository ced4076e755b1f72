#include "module/game/screens/menus/location_scroller_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kLocationPictures[] = {
    frameLine(FrameLine::kTitleUnderline, kLocationFrameCommon),
    // element          sheet                 shows                            x  y                 z
    {"slider line",     kLocationFrameCommon, shows::frame("slider_line"),     0, kLocationSliderY, 0},
    {"slider knob",     kLocationFrameCommon, shows::frame("slider"),          0, kLocationSliderY, 0},
};

}  // namespace

std::span<const Placement> locationPictures() { return kLocationPictures; }
