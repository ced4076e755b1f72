#include "module/game/screens/menus/location_scroller_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kLocationFrameLayout[] = {
    frameLine(FrameLine::kTitleUnderline, kLocationFrameCommon),
    // element          sheet                 shows                            x    y                 z  from
    {"slider line",     kLocationFrameCommon, shows::frame("slider_line"),     0,   kLocationSliderY, 0},
    {"slider knob",     kLocationFrameCommon, shows::frame("slider"),          0,   kLocationSliderY, 0},
    // The title the screen gives, and the arrows' places in its menu.
    {"title",           kLocationFrame,       shows::givenText(100),           0,   410,              2},
    {"next arrow",      kLocationFrame,       shows::spot(),                   -90, 0,                1, box::kRight},
    {"previous arrow",  kLocationFrame,       shows::spot(),                   90,  0,                1, box::kLeft},
};

}  // namespace

std::span<const Placement> locationFrame() { return kLocationFrameLayout; }
