#include "module/game/screens/menus/main_scene_layout.h"

namespace {

constexpr Placement kBackdrops[] = {
    // element sheet            frame                               x  y  z  from         anchor       shown
    {"back",   kMainMenuScreen, "Graphics/GUI/MainMenu_Back.png",   0, 0, 1, box::kBottom, box::kBottom, Shown::kImage},
    {"upper",  kMainMenuScreen, "Graphics/GUI/MainMenu_Upper.png",  0, 0, 2, box::kTop,    box::kTop,    Shown::kImage},
    {"lower",  kMainMenuScreen, "Graphics/GUI/MainMenu_Bottom.png", 0, 0, 3, box::kBottom, box::kBottom, Shown::kImage},
};

constexpr Placement kLargeWindowColumn[] = {
    // element         sheet             frame              x  y     z  from          anchor        shown          size
    {"logo",           kMainMenuBatch,   "mainMenu_tembra", 0, 700,  5},
    {"home_play",      kMainMenuContent, "home_play",       0, 450,  5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"profile_tit",    kMainMenuContent, "profile_tit",     0, 180,  5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"home_options",   kMainMenuContent, "home_options",    0, -90,  5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"home_store",     kMainMenuContent, "home_store",      0, -360, 5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"ctrl_caps_exit", kMainMenuContent, "ctrl_caps_exit",  0, -630, 5, box::kCentre, box::kCentre, Shown::kLabel, 60},
};

constexpr Placement kWideWindowColumn[] = {
    // element         sheet             frame              x  y     z  from          anchor        shown          size
    {"logo",           kMainMenuBatch,   "mainMenu_tembra", 0, 500,  5},
    {"home_play",      kMainMenuContent, "home_play",       0, 250,  5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"profile_tit",    kMainMenuContent, "profile_tit",     0, 60,   5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"home_options",   kMainMenuContent, "home_options",    0, -130, 5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"home_store",     kMainMenuContent, "home_store",      0, -320, 5, box::kCentre, box::kCentre, Shown::kLabel, 60},
    {"ctrl_caps_exit", kMainMenuContent, "ctrl_caps_exit",  0, -510, 5, box::kCentre, box::kCentre, Shown::kLabel, 60},
};

}  // namespace

std::span<const Placement> mainMenuBackdrops() { return kBackdrops; }

std::span<const Placement> mainMenuColumn(bool largeWindow) {
  if (largeWindow) return kLargeWindowColumn;
  return kWideWindowColumn;
}
