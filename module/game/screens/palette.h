// Every colour the screens paint with, one name each, named for how it
// looks; where it is used is noted beside it. A screen names no colour of
// its own: a new one comes here.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"

namespace palette {

using scene2d::ccColor3B;
using scene2d::ccColor4B;

// Texts and captions.
inline constexpr ccColor3B kWhite{255, 255, 255};
// The run's bars and the shading at the ends of the profiles list.
inline constexpr ccColor3B kBlack{0, 0, 0};
// The chosen tab of the track selection, a message's last "or".
inline constexpr ccColor3B kCream{249, 235, 177};
// The centred plate's caption, and a run's figures that beat the record.
inline constexpr ccColor3B kGold{244, 224, 146};
// The options' captions, and the end of a run's captions and figures.
inline constexpr ccColor3B kSkyBlue{180, 217, 240};
// A location's name on its plate.
inline constexpr ccColor3B kIceBlue{198, 226, 252};
// The options' row the keyboard is on.
inline constexpr ccColor3B kYellow{255, 255, 0};
// A trick's message while the trick cannot be done.
inline constexpr ccColor3B kLightYellow{255, 255, 153};
// The credits' lines under a headline.
inline constexpr ccColor3B kPaleYellow{248, 248, 198};
// The preloader's splash.
inline constexpr ccColor3B kAmber{238, 176, 17};
// An owned trick's plate, a message's subtitle.
inline constexpr ccColor3B kGreyTeal{153, 204, 204};
// A shop item's description.
inline constexpr ccColor3B kLavender{153, 153, 204};
// The run's diagnostic message.
inline constexpr ccColor3B kRed{255, 0, 0};
// The gadget button's plate.
inline constexpr ccColor3B kLightGrey{185, 185, 185};
// The location list's arrow at an end.
inline constexpr ccColor3B kGrey{130, 130, 130};
// The names of the profiles not chosen.
inline constexpr ccColor3B kDarkGrey{125, 125, 125};

// Black at that opacity: the shades laid over a screen behind a dialog,
// the pause or a fade.
constexpr ccColor4B blackAt(uint8_t opacity) { return ccColor4B{0, 0, 0, opacity}; }

}  // namespace palette
