/*
 * A fixed table of the track selection's labels, button spots, tab strip and tabs, read by
 * place(). Each row names an element, the sheet it goes on, what it shows, its x, y and z, and for
 * the bottom and top rows the edge x is measured from and the anchor. At 1024 x 768, x -350 from
 * the right edge lands at 1536 - 350 = 1186, and y -614 lands at 384 - 614 = -230.
 */
#include "module/game/screens/menus/select_track_scene_layout.h"

namespace {

// The middle of the tab strip, above the top line.
constexpr float kTabsX = -692, kTabsY = 740;

// The tabs sit 220 to either side of the strip, and their labels at z 2 stand above the tab menu.
constexpr Placement kTrackSelectionLayout[] = {
    // element        sheet                   shows                                 x             y       z  from         anchor
    {"play label",    kTrackSelectionContent, shows::label("ctrl_play", 60),        -350,         -614,   1, box::kRight, box::kRight},
    {"back label",    kTrackSelectionContent, shows::label("ctrl_back", 60),        350,          -614,   1, box::kLeft,  box::kLeft},
    // The options title, as the screen has always shown.
    {"options title", kTrackSelectionContent, shows::label("options_tit", 60),      350,          614,    1, box::kLeft,  box::kLeft},
    {"play button",   kTrackSelectionContent, shows::spot(),                        -230,         -614,   0, box::kRight, box::kCentre},
    {"back button",   kTrackSelectionContent, shows::spot(),                        230,          -614,   0, box::kLeft,  box::kCentre},
    {"tab strip",     kTrackSelectionTabs,    shows::frame("modes_bg"),             kTabsX,       kTabsY, 0},
    {"story tab",     kTrackSelectionTabs,    shows::spot(),                        kTabsX - 220, kTabsY, 0},
    {"bonus tab",     kTrackSelectionTabs,    shows::spot(),                        kTabsX + 220, kTabsY, 0},
    {"story label",   kTrackSelectionTabs,    shows::label("tracks_story_but", 72), kTabsX - 208, kTabsY, 2},
    {"bonus label",   kTrackSelectionTabs,    shows::label("tracks_bonus_but", 72), kTabsX + 226, kTabsY, 2},
};

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const Placement> trackSelectionLayout() { return kTrackSelectionLayout; }
