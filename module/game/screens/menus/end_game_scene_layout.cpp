#include "module/game/screens/menus/end_game_scene_layout.h"

namespace {

constexpr Placement kEndGamePictures[] = {
    // element          sheet          frame              x     y     z
    {"top line",        kEndGameBack,  "up_line",         0,    614,  1},
    {"bottom line",     kEndGameBack,  "down_line",       0,    -608, 1},
    {"title underline", kEndGameBack,  "title_underline", 0,    350,  1},
    {"time icon",       kEndGameBack,  "time_icon",       -706, 198,  1},
    {"bonuses icon",    kEndGameBack,  "bonuses_icon",    -706, -16,  1},
    {"score icon",      kEndGameBack,  "score_icon",      120,  198,  1},
    {"tricks icon",     kEndGameBack,  "tricksImage",     120,  -16,  1},
    {"star area",       kEndGameFront, "star_area",       0,    -270, 1},
};

}  // namespace

std::span<const Placement> endGamePictures() { return kEndGamePictures; }
