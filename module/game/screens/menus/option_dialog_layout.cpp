/*
 * Gives the options screen its layout as one constant table, which OptionDialog::init passes to
 * place(). Each row names an element and gives its sheet, what it shows, x and y in design units
 * from the window's centre, its z, and optional box anchors. The dialog looks rows up by name, so
 * renaming a row requires the same change in option_dialog.cpp.
 */
#include "module/game/screens/menus/option_dialog_layout.h"

#include "module/game/screens/palette.h"
#include "module/game/screens/screen_frame.h"

namespace {

// The credits button's three images: normal, pressed and activated.
constexpr Shows kCreditsButton = shows::imageButton("Graphics/GUI/Options_CreditsBtnNormal.png",
                                                    "Graphics/GUI/Options_CreditsBtnPressed.png",
                                                    "Graphics/GUI/Options_CreditsBtnActivate.png");

// Offsets count from the window's centre. The fill start at -36 matches trackLeft_, 36 /
// graphicsScale_ left of centre. The music and sound toggles' y of -110 and -300 match musicRowY()
// and soundRowY(), which touches use. The back and credits buttons sit 230 either side of centre
// at -614, with their captions 350 out.
constexpr Placement kOptionLayout[] = {
    // element             sheet             shows                                                         x     y     z  from          anchor
    {"title",              kOptionContainer, shows::label("options_tit", 100).in(palette::kWhite),         0,    410,  2},
    {"back",               kOptionCommon2,   shows::frameButton("backButton").margin(160),                 230,  -614, 0, box::kLeft},
    {"credits",            kOptionContainer, kCreditsButton.margin(160),                                   -230, -614, 3, box::kRight},
    {"credits caption",    kOptionContainer, shows::label("options_credits", 60).in(palette::kWhite),      -350, -614, 1, box::kRight,  box::kRight},
    {"back caption",       kOptionContainer, shows::label("ctrl_back", 60).in(palette::kWhite),            350,  -614, 1, box::kLeft,   box::kLeft},
    {"music toggle",       kOptionIcons,     shows::frameItem("options_musicIcon"),                        -740, -110, 0},
    {"sound toggle",       kOptionIcons,     shows::frameItem("options_soundIcon"),                        -740, -300, 0},
    frameLine(FrameLine::kTop, kOptionCommon1),
    frameLine(FrameLine::kBottom, kOptionCommon1),
    frameLine(FrameLine::kTitleUnderline, kOptionCommon1),
    {"language icon",      kOptionIcons,     shows::frame("options_languageIcon"),                         -740, 50,   0},
    {"music track",        kOptionIcons,     shows::frame("options_sliderBG"),                             356,  -114, 1},
    {"sound track",        kOptionIcons,     shows::frame("options_sliderBG"),                             356,  -300, 1},
    {"resolution icon",    kOptionContainer, shows::image("Graphic_q.png"),                                -740, 210,  0},
    {"music caption",      kOptionContainer, shows::label("options_music", 70).in(palette::kSkyBlue),      -660, -110, 1, box::kCentre, box::kLeft},
    {"sound caption",      kOptionContainer, shows::label("options_sound", 70).in(palette::kSkyBlue),      -660, -300, 1, box::kCentre, box::kLeft},
    {"language caption",   kOptionContainer, shows::label("options_lang", 70).in(palette::kSkyBlue),       -660, 50,   1, box::kCentre, box::kLeft},
    {"resolution caption", kOptionContainer, shows::label("options_resolution", 70).in(palette::kSkyBlue), -660, 210,  1, box::kCentre, box::kLeft},
    // Each slider: the fill's caps at the two ends of the 784 long track,
    // its middle stretched by the volume from 10 into it, and the knob.
    {"music fill start",   kOptionFills,     shows::plainFrame("soundLine_b.png"),                         -36,  -114, 0},
    {"music fill end",     kOptionFills,     shows::plainFrame("soundLine_e.png"),                         748,  -114, 0},
    {"music fill",         kOptionFills,     shows::plainFrame("soundLine_m.png"),                         -26,  -114, 5, box::kCentre, box::kLeft},
    {"music knob",         kOptionKnobs,     shows::frame("options_slider"),                               -36,  -114, 0},
    {"sound fill start",   kOptionFills,     shows::plainFrame("soundLine_b.png"),                         -36,  -304, 0},
    {"sound fill end",     kOptionFills,     shows::plainFrame("soundLine_e.png"),                         748,  -304, 0},
    {"sound fill",         kOptionFills,     shows::plainFrame("soundLine_m.png"),                         -26,  -304, 5, box::kCentre, box::kLeft},
    {"sound knob",         kOptionKnobs,     shows::frame("options_slider"),                               -36,  -304, 0},
    {"language list",      kOptionContainer, shows::dropDown(),                                            500,  50,   4},
    {"resolution list",    kOptionContainer, shows::dropDown(),                                            500,  210,  5},
};

}  // namespace

// Returns the constant table as a span. The rows last for the whole program, so callers may keep
// the span.
std::span<const Placement> optionLayout() { return kOptionLayout; }
