// The profiles screen's layout: the lines, the title, the buttons' places
// and the place of the list of profiles.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The screen's nodes, by their sheet index: the batch of the screens'
// first common sheet, and the container layer.
enum ProfilesSheet : int { kProfilesCommon1 = 0, kProfilesContainer = 1 };

std::span<const Placement> profilesLayout();
