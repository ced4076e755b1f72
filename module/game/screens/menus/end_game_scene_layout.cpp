#include "module/game/screens/menus/end_game_scene_layout.h"

namespace {

constexpr Placement kEndGamePictures[] = {
    // element          sheet          shows                            x     y     z
    {"top line",        kEndGameBack,  shows::frame("up_line"),         0,    614,  1},
    {"bottom line",     kEndGameBack,  shows::frame("down_line"),       0,    -608, 1},
    {"title underline", kEndGameBack,  shows::frame("title_underline"), 0,    350,  1},
    {"time icon",       kEndGameBack,  shows::frame("time_icon"),       -706, 198,  1},
    {"bonuses icon",    kEndGameBack,  shows::frame("bonuses_icon"),    -706, -16,  1},
    {"score icon",      kEndGameBack,  shows::frame("score_icon"),      120,  198,  1},
    {"tricks icon",     kEndGameBack,  shows::frame("tricksImage"),     120,  -16,  1},
    {"star area",       kEndGameFront, shows::frame("star_area"),       0,    -270, 1},
};

}  // namespace

std::span<const Placement> endGamePictures() { return kEndGamePictures; }
