#include "module/game/screens/menus/credits_layout.h"

namespace {

constexpr Placement kCreditsPictures[] = {
    // element      sheet           frame                     x  y  z  from          anchor        shown
    {"background",  kCreditsScreen, "track_preloader_bg.png", 0, 0, 0, box::kCentre, box::kCentre, Shown::kImage},
    {"top band",    kCreditsScreen, "run_container_blackout", 0, 0, 2, box::kTop,    box::kTop,    Shown::kSetImage},
    {"bottom band", kCreditsScreen, "run_container_blackout", 0, 0, 2, box::kBottom, box::kTop,    Shown::kSetImage},
};

constexpr Placement kCreditsButtons[] = {
    // element sheet            frame    x    y     z  from       anchor        shown
    {"back",   kCreditsContent, nullptr, 190, -614, 0, box::kLeft, box::kCentre, Shown::kSpot},
};

}  // namespace

std::span<const Placement> creditsPictures() { return kCreditsPictures; }

std::span<const Placement> creditsButtons() { return kCreditsButtons; }
