// The gadget basket's fixed pictures.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The batch of the screens' first common sheet: the lines.
inline constexpr int kBasketCommon1 = 0;

std::span<const Placement> basketPictures();
