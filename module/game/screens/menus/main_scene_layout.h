// The main menu's fixed layout: the backdrops over the whole window, and
// the logo over the buttons' captions down the middle, spaced for the
// window (each button sits on its caption, found by its text's key).
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The menu's nodes, by their sheet index.
enum MainMenuSheet : int {
  kMainMenuScreen = 0,   // the screen itself: the backdrops
  kMainMenuBatch = 1,    // the menu sheet's batch: the logo
  kMainMenuContent = 2,  // the content layer: the captions
};

std::span<const Placement> mainMenuBackdrops();
// The logo and the captions, the larger windows (1024 x 768 and
// 1280 x 1024) spacing them wider than the rest.
std::span<const Placement> mainMenuColumn(bool largeWindow);
