/*
 * Lays out the preloader's seven pictures as one constant table. Each row's x and y are offsets
 * from the window's centre, and z puts the loading picture at -1, behind the splash and logo at 0,
 * with the bar's pieces at 1 above them. Of the two background rows, the window's size keeps only
 * one.
 */
#include "module/game/screens/menus/preloader_layout.h"

namespace {

constexpr char kSplash[] = "./Graphics/Preloader/pixel.png";
constexpr char kBarLeft[] = "./Graphics/Preloader/line_l.png";
constexpr char kBarMiddle[] = "./Graphics/Preloader/line_m.png";
constexpr char kBarRight[] = "./Graphics/Preloader/line_r.png";

// The middle bar piece is anchored at its left edge, at -436 just right of the left piece, so
// scaling its X grows the bar rightwards from a fixed start.
constexpr Placement kPreloaderPictures[] = {
    // element        sheet            shows                               x     y     z   from          anchor
    {"picture",       kLargeWindow,    shows::image(kLoadingPicture),      0,    0,    -1},
    {"small picture", kSmallWindow,    shows::image(kSmallLoadingPicture), 0,    0,    -1},
    {"splash",        kPreloaderLayer, shows::image(kSplash),              0,    0,    0},
    {"logo",          kPreloaderLayer, shows::image(kPreloaderLogo),       0,    0,    0},
    {"bar left",      kPreloaderLayer, shows::image(kBarLeft),             -446, -441, 1},
    {"bar middle",    kPreloaderLayer, shows::image(kBarMiddle),           -436, -441, 1,  box::kCentre, box::kLeft},
    {"bar right",     kPreloaderLayer, shows::image(kBarRight),            438,  -441, 1},
};

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const Placement> preloaderPictures() { return kPreloaderPictures; }
