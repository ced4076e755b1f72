// The frame of the full-window menu screens and dialogs (options, shop,
// basket, profiles, selection, end of run): the line along the top, the
// line along the bottom and the line under the title, frames of the
// screens' first common sheet. One table: each screen takes the rows it
// draws into its own table, in its own sheet and z order.
#pragma once

#include <cstddef>

#include "module/game/screens/placement.h"


inline constexpr Placement kScreenFrame[] = {
    // element          sheet shows                              x  y     z
    {"top line",        0,    shows::frame("up_line"),           0, 624,  0},
    {"bottom line",     0,    shows::frame("down_line"),         0, -614, 0},
    {"title underline", 0,    shows::frame("title_underline"),   0, 350,  0},
};

enum class FrameLine : size_t { kTop, kBottom, kTitleUnderline };

// The frame's row in a screen's sheet and z order.
constexpr Placement frameLine(FrameLine line, int sheet, int z = 0) { return kScreenFrame[size_t(line)].in(sheet, z); }

// Stretches the top and bottom lines across a window of that size: 0.75
// of its width over its height, wider than the design's 4:3 as the window
// is.
void stretchFrameLines(const PlacedSprites& placed, float width, float height);
