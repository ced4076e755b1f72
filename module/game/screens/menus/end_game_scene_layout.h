// The end-of-run screen's layout: its pictures, the track's name, the
// rows' captions and values, and the buttons with their captions.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The nodes the rows go into, by their sheet index: the back layer,
// stretched to the window, the front one, which keeps the design's
// proportions, and the back layer's batches of the buttons' sheets.
enum EndGameLayer : int { kEndGameBack = 0, kEndGameFront = 1, kEndGameSceneButtons = 2, kEndGameCommon2 = 3 };

std::span<const Placement> endGameLayout();
// The restart button and its caption: the 1136 x 640 window moves them
// right, nearer the continue button.
std::span<const Placement> endGameRestart(bool window1136x640);
