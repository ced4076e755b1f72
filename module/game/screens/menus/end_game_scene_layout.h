// The end-of-run screen's fixed pictures.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The nodes the pictures go into, by their sheet index: the back layer,
// stretched to the window, and the front one, which keeps the design's
// proportions.
enum EndGameLayer : int { kEndGameBack = 0, kEndGameFront = 1 };

std::span<const Placement> endGamePictures();
