// The shop dialog's fixed pictures: the price's coin, and for a gadget the
// green corner that shows how many the profile has.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The dialog's content layer: the pictures are loose frames in it.
enum ShopDialogSheet : int { kShopDialogContent = 0 };

std::span<const Placement> shopDialogPictures();
std::span<const Placement> shopDialogGadgetPictures();
