/*
 * Holds the pause layer's fixed placements as one constant table: the key hint and the four toggle
 * state marks, all on its content sheet. pauseLayout hands the table out as a span for the layer
 * to place.
 */
#include "module/game/screens/gameplay/pause_layer_layout.h"

namespace {

// Each mark shares its toggle's x and the row's y at z 0; only the hint is set from the window's
// left edge and anchored at its own left, at z 10.
constexpr Placement kPauseLayout[] = {
    // element         sheet          shows                           x               y           z   from        anchor
    {"escape hint",    kPauseContent, shows::label("escape", 60),     350,            kPauseRowY, 10, box::kLeft, box::kLeft},
    {"sound off mark", kPauseContent, shows::frame("soundButtonOff"), kPauseEffectsX, kPauseRowY, 0},
    {"sound on mark",  kPauseContent, shows::frame("soundButton"),    kPauseEffectsX, kPauseRowY, 0},
    {"music off mark", kPauseContent, shows::frame("musicButtonOff"), kPauseMusicX,   kPauseRowY, 0},
    {"music on mark",  kPauseContent, shows::frame("musicButton"),    kPauseMusicX,   kPauseRowY, 0},
};

}  // namespace

std::span<const Placement> pauseLayout() { return kPauseLayout; }
