#include "module/game/screens/menus/preloader_layout.h"

namespace {

constexpr char kSplash[] = "./Graphics/Preloader/pixel.png";
constexpr char kBarLeft[] = "./Graphics/Preloader/line_l.png";
constexpr char kBarMiddle[] = "./Graphics/Preloader/line_m.png";
constexpr char kBarRight[] = "./Graphics/Preloader/line_r.png";

constexpr Placement kPreloaderPictures[] = {
    // element        sheet            frame                 x     y     z   from          anchor        shown
    {"picture",       kLargeWindow,    kLoadingPicture,      0,    0,    -1, box::kCentre, box::kCentre, Shown::kImage},
    {"small picture", kSmallWindow,    kSmallLoadingPicture, 0,    0,    -1, box::kCentre, box::kCentre, Shown::kImage},
    {"splash",        kPreloaderLayer, kSplash,              0,    0,    0,  box::kCentre, box::kCentre, Shown::kImage},
    {"logo",          kPreloaderLayer, kPreloaderLogo,       0,    0,    0,  box::kCentre, box::kCentre, Shown::kImage},
    {"bar left",      kPreloaderLayer, kBarLeft,             -446, -441, 1,  box::kCentre, box::kCentre, Shown::kImage},
    {"bar middle",    kPreloaderLayer, kBarMiddle,           -436, -441, 1,  box::kCentre, box::kLeft,   Shown::kImage},
    {"bar right",     kPreloaderLayer, kBarRight,            438,  -441, 1,  box::kCentre, box::kCentre, Shown::kImage},
};

}  // namespace

std::span<const Placement> preloaderPictures() { return kPreloaderPictures; }
