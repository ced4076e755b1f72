// The pause layer's fixed labels and the toggles' state marks, placed in
// its content layer.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The button row, in design units from the window's centre, and the
// toggles' places across it.
inline constexpr float kPauseRowY = -614;
inline constexpr float kPauseEffectsX = -106;
inline constexpr float kPauseMusicX = 106;

// The content layer, the table's one sheet.
inline constexpr int kPauseContent = 0;

std::span<const Placement> pauseLayout();
