// The shop front's fixed pictures.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The batch of the screens' first common sheet: the lines.
inline constexpr int kShopCommon1 = 0;

std::span<const Placement> shopPictures();
