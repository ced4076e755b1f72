/*
 * Placement tables for the main menu: three window-filling backdrop images and two caption
 * columns, one for large windows and one for wide ones. Each column row is named by a text key,
 * and main_scene uses the same key to find the caption and put a button on it. The two columns
 * differ only in their heights.
 */
#include "module/game/screens/menus/main_scene_layout.h"

namespace {

// Drawn back, then upper, then lower. The back and lower images hang from the window's bottom edge
// and the upper image from its top edge.
constexpr Placement kBackdrops[] = {
    // element  sheet            shows                                             x  y  z  from          anchor
    {"back",    kMainMenuScreen, shows::image("Graphics/GUI/MainMenu_Back.png"),   0, 0, 1, box::kBottom, box::kBottom},
    {"upper",   kMainMenuScreen, shows::image("Graphics/GUI/MainMenu_Upper.png"),  0, 0, 2, box::kTop,    box::kTop},
    {"lower",   kMainMenuScreen, shows::image("Graphics/GUI/MainMenu_Bottom.png"), 0, 0, 3, box::kBottom, box::kBottom},
};

// The captions are 270 units apart, with the logo 250 above the first.
constexpr Placement kLargeWindowColumn[] = {
    // element         sheet             shows                               x  y     z
    {"logo",           kMainMenuBatch,   shows::frame("mainMenu_tembra"),    0, 700,  5},
    {"home_play",      kMainMenuContent, shows::label("home_play", 60),      0, 450,  5},
    {"profile_tit",    kMainMenuContent, shows::label("profile_tit", 60),    0, 180,  5},
    {"home_options",   kMainMenuContent, shows::label("home_options", 60),   0, -90,  5},
    {"home_store",     kMainMenuContent, shows::label("home_store", 60),     0, -360, 5},
    {"ctrl_caps_exit", kMainMenuContent, shows::label("ctrl_caps_exit", 60), 0, -630, 5},
};

// The captions are 190 units apart, with the logo 250 above the first.
constexpr Placement kWideWindowColumn[] = {
    // element         sheet             shows                               x  y     z
    {"logo",           kMainMenuBatch,   shows::frame("mainMenu_tembra"),    0, 500,  5},
    {"home_play",      kMainMenuContent, shows::label("home_play", 60),      0, 250,  5},
    {"profile_tit",    kMainMenuContent, shows::label("profile_tit", 60),    0, 60,   5},
    {"home_options",   kMainMenuContent, shows::label("home_options", 60),   0, -130, 5},
    {"home_store",     kMainMenuContent, shows::label("home_store", 60),     0, -320, 5},
    {"ctrl_caps_exit", kMainMenuContent, shows::label("ctrl_caps_exit", 60), 0, -510, 5},
};

}  // namespace

std::span<const Placement> mainMenuBackdrops() { return kBackdrops; }

std::span<const Placement> mainMenuColumn(bool largeWindow) {
  if (largeWindow) return kLargeWindowColumn;
  return kWideWindowColumn;
}
