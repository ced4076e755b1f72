// The gadget basket's layout: the frame lines, the back and buy buttons
// with their captions.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The basket's nodes, by their sheet index.
enum BasketSheet : int {
  kBasketCommon1 = 0,  // the batch of the screens' first common sheet: the lines
  kBasketCommon2 = 1,  // the batch of the second common sheet: the buttons
  kBasketContent = 2,  // the content layer: the captions
};

std::span<const Placement> basketLayout();
