#include "module/game/screens/menus/end_game_scene_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kEndGamePictures[] = {
    // The end of a run draws its frame lines nearer the middle.
    frameLine(FrameLine::kTop, kEndGameBack, 1).by(0, -10),
    frameLine(FrameLine::kBottom, kEndGameBack, 1).by(0, 6),
    frameLine(FrameLine::kTitleUnderline, kEndGameBack, 1),
    // element          sheet          shows                            x     y     z
    {"time icon",       kEndGameBack,  shows::frame("time_icon"),       -706, 198,  1},
    {"bonuses icon",    kEndGameBack,  shows::frame("bonuses_icon"),    -706, -16,  1},
    {"score icon",      kEndGameBack,  shows::frame("score_icon"),      120,  198,  1},
    {"tricks icon",     kEndGameBack,  shows::frame("tricksImage"),     120,  -16,  1},
    {"star area",       kEndGameFront, shows::frame("star_area"),       0,    -270, 1},
};

}  // namespace

std::span<const Placement> endGamePictures() { return kEndGamePictures; }
