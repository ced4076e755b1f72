// The tricks window's layout: the track's title and the two lines under
// it, and when the window stands on its own (not over a paused run) its
// backdrop, the back and play buttons and their captions.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The window's nodes, by their sheet index.
enum TricksSheet : int {
  kTricksBackground = 0,  // the backdrop's layer, stretched to the window
  kTricksText = 1,        // the text layer: texts and captions
  kTricksButtons = 2,     // the batch of the second common sheet: the buttons
};

// The texts; the title is the track's name.
std::span<const Placement> tricksTexts();
// What only the window on its own shows.
std::span<const Placement> tricksFrame();
