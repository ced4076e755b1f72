#include "module/game/screens/menus/track_scene_layout.h"

namespace {

// The bottom row, counted from the content layer's edges; the back label
// mirrors the continue label about the window's centre.
constexpr Placement kLocationSelectionLayout[] = {
    // element         sheet                      name             x     y     z   from         anchor        shown          size
    {"continue label", kLocationSelectionContent, "ctrl_continue", -350, -614, 10, box::kRight, box::kRight,  Shown::kLabel, 60},
    {"back label",     kLocationSelectionContent, "ctrl_back",     350,  -614, 10, box::kLeft,  box::kLeft,   Shown::kLabel, 60},
    {"play button",    kLocationSelectionContent, nullptr,         -230, -614, 0,  box::kRight, box::kCentre, Shown::kSpot},
    {"back button",    kLocationSelectionContent, nullptr,         230,  -614, 0,  box::kLeft,  box::kCentre, Shown::kSpot},
};

}  // namespace

std::span<const Placement> locationSelectionLayout() { return kLocationSelectionLayout; }
