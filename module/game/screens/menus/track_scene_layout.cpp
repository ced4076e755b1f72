#include "module/game/screens/menus/track_scene_layout.h"

namespace {

// The bottom row, counted from the content layer's edges; the back label
// mirrors the continue label about the window's centre.
constexpr Placement kLocationSelectionLayout[] = {
    // element         sheet                      shows                              x     y     z   from         anchor
    {"continue label", kLocationSelectionContent, shows::label("ctrl_continue", 60), -350, -614, 10, box::kRight, box::kRight},
    {"back label",     kLocationSelectionContent, shows::label("ctrl_back", 60),     350,  -614, 10, box::kLeft,  box::kLeft},
    {"play button",    kLocationSelectionContent, shows::spot(),                     -230, -614, 0,  box::kRight, box::kCentre},
    {"back button",    kLocationSelectionContent, shows::spot(),                     230,  -614, 0,  box::kLeft,  box::kCentre},
};

}  // namespace

std::span<const Placement> locationSelectionLayout() { return kLocationSelectionLayout; }
