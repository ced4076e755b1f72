#include "module/game/screens/menus/option_dialog_layout.h"

namespace {

constexpr Placement kOptionPictures[] = {
    // element             sheet           shows                                 x     y     z
    {"top line",           kOptionCommon1, shows::frame("up_line"),              0,    624,  0},
    {"bottom line",        kOptionCommon1, shows::frame("down_line"),            0,    -614, 0},
    {"title underline",    kOptionCommon1, shows::frame("title_underline"),      0,    350,  0},
    {"language icon",      kOptionIcons,   shows::frame("options_languageIcon"), -740, 50,   0},
    {"music slider track", kOptionIcons,   shows::frame("options_sliderBG"),     356,  -114, 1},
    {"sound slider track", kOptionIcons,   shows::frame("options_sliderBG"),     356,  -300, 1},
};

}  // namespace

std::span<const Placement> optionPictures() { return kOptionPictures; }
