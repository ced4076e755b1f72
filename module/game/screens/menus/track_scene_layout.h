// The location selection's fixed labels and the places of its buttons.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The one layer the table fills: the content, at the screen's content scale.
constexpr int kLocationSelectionContent = 0;

std::span<const Placement> locationSelectionLayout();
