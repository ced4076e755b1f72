// The info plate's fixed pictures, placed from its anchor near the
// window's top right.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The plate's one batch, of the "info_plate_content" sheet.
enum InfoPlateSheet : int { kInfoPlateBatch = 0 };

std::span<const Placement> infoPlatePictures();
