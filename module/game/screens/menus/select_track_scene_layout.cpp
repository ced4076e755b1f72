#include "module/game/screens/menus/select_track_scene_layout.h"

namespace {

// The middle of the tab strip, above the top line.
constexpr float kTabsX = -692, kTabsY = 740;

constexpr Placement kTrackSelectionLayout[] = {
    // element        sheet                   name                x             y       z  from          anchor        shown          size
    {"play label",    kTrackSelectionContent, "ctrl_play",        -350,         -614,   1, box::kRight,  box::kRight,  Shown::kLabel, 60},
    {"back label",    kTrackSelectionContent, "ctrl_back",        350,          -614,   1, box::kLeft,   box::kLeft,   Shown::kLabel, 60},
    // The options title, as the screen has always shown.
    {"options title", kTrackSelectionContent, "options_tit",      350,          614,    1, box::kLeft,   box::kLeft,   Shown::kLabel, 60},
    {"play button",   kTrackSelectionContent, nullptr,            -230,         -614,   0, box::kRight,  box::kCentre, Shown::kSpot},
    {"back button",   kTrackSelectionContent, nullptr,            230,          -614,   0, box::kLeft,   box::kCentre, Shown::kSpot},
    {"tab strip",     kTrackSelectionTabs,    "modes_bg",         kTabsX,       kTabsY, 0},
    {"story tab",     kTrackSelectionTabs,    nullptr,            kTabsX - 220, kTabsY, 0, box::kCentre, box::kCentre, Shown::kSpot},
    {"bonus tab",     kTrackSelectionTabs,    nullptr,            kTabsX + 220, kTabsY, 0, box::kCentre, box::kCentre, Shown::kSpot},
    {"story label",   kTrackSelectionTabs,    "tracks_story_but", kTabsX - 208, kTabsY, 2, box::kCentre, box::kCentre, Shown::kLabel, 72},
    {"bonus label",   kTrackSelectionTabs,    "tracks_bonus_but", kTabsX + 226, kTabsY, 2, box::kCentre, box::kCentre, Shown::kLabel, 72},
};

}  // namespace

std::span<const Placement> trackSelectionLayout() { return kTrackSelectionLayout; }
