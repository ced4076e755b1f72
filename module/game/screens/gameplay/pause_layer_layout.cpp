#include "module/game/screens/gameplay/pause_layer_layout.h"

namespace {

constexpr Placement kPauseLayout[] = {
    // element        sheet          name              x               y           z   from       anchor     shown          size
    {"escape hint",    kPauseContent, "escape",         350,            kPauseRowY, 10, box::kLeft, box::kLeft, Shown::kLabel, 60},
    {"sound off mark", kPauseContent, "soundButtonOff", kPauseEffectsX, kPauseRowY, 0},
    {"sound on mark",  kPauseContent, "soundButton",    kPauseEffectsX, kPauseRowY, 0},
    {"music off mark", kPauseContent, "musicButtonOff", kPauseMusicX,   kPauseRowY, 0},
    {"music on mark",  kPauseContent, "musicButton",    kPauseMusicX,   kPauseRowY, 0},
};

}  // namespace

std::span<const Placement> pauseLayout() { return kPauseLayout; }
