// The options screen's layout: its pictures, captions, buttons, sliders
// and drop-down lists.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The screen's nodes, by their sheet index.
enum OptionSheet : int {
  kOptionIcons = 0,      // the options' sheet: icons and slider tracks
  kOptionKnobs = 1,      // the options' sheet again, above the fills: the knobs
  kOptionCommon1 = 2,    // the screens' common sheet: lines
  kOptionCommon2 = 3,    // the second common sheet: the back button
  kOptionFills = 4,      // the sliders' fills
  kOptionContainer = 5,  // the container layer: captions, files' pictures, lists
};

// The rows in the order the screen builds them.
std::span<const Placement> optionLayout();
