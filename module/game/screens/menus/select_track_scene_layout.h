// The track selection's fixed labels and pictures, and the places of its
// buttons and tabs.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The screen's layers, by their sheet index.
enum TrackSelectionSheet : int {
  kTrackSelectionContent = 0,  // the content, at the screen's content scale
  kTrackSelectionTabs = 1,     // the tab strip above it
};

std::span<const Placement> trackSelectionLayout();
