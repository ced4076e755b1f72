#include "module/game/screens/menus/location_scroller_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kLocationFrameLayout[] = {
    frameLine(FrameLine::kTitleUnderline, kLocationFrameCommon),
    // element          sheet                 shows                                      x    y                 z  from
    {"slider line",     kLocationFrameCommon, shows::frame("slider_line"),               0,   kLocationSliderY, 0},
    {"slider knob",     kLocationFrameCommon, shows::frame("slider"),                    0,   kLocationSliderY, 0},
    // The title the screen gives, and the arrows at the window's edges: the
    // screen turns the next one round.
    {"title",           kLocationFrame,       shows::givenText(100),                     0,   410,              2},
    {"next arrow",      kLocationFrameTrack,  shows::frameItem("arrow", "arrowSelected"), -90, 0,                0, box::kRight},
    {"previous arrow",  kLocationFrameTrack,  shows::frameItem("arrow", "arrowSelected"), 90,  0,                0, box::kLeft},
};

}  // namespace

std::span<const Placement> locationFrame() { return kLocationFrameLayout; }
