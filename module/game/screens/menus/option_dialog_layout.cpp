#include "module/game/screens/menus/option_dialog_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kOptionPictures[] = {
    frameLine(FrameLine::kTop, kOptionCommon1),
    frameLine(FrameLine::kBottom, kOptionCommon1),
    frameLine(FrameLine::kTitleUnderline, kOptionCommon1),
    // element             sheet           shows                                 x     y     z
    {"language icon",      kOptionIcons,   shows::frame("options_languageIcon"), -740, 50,   0},
    {"music slider track", kOptionIcons,   shows::frame("options_sliderBG"),     356,  -114, 1},
    {"sound slider track", kOptionIcons,   shows::frame("options_sliderBG"),     356,  -300, 1},
};

}  // namespace

std::span<const Placement> optionPictures() { return kOptionPictures; }
