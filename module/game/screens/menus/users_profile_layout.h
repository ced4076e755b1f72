// The profiles screen's fixed pictures.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The batch of the screens' first common sheet: the screen's one sheet of
// pictures.
inline constexpr int kProfilesCommon1 = 0;

std::span<const Placement> profilesPictures();
