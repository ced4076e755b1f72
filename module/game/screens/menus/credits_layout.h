// The credits screen's fixed layout: the track-loading picture over the
// window with a dark band at its top and bottom edges, and the back
// button's place at the content's left edge.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The screen's nodes, by their sheet index.
enum CreditsSheet : int {
  kCreditsScreen = 0,   // the screen itself: the pictures
  kCreditsContent = 1,  // the content layer, scaled to the window's height
};

std::span<const Placement> creditsPictures();
// The places of the content's buttons: counted through its scale.
std::span<const Placement> creditsButtons();
