#include "module/game/screens/menus/credits_layout.h"

namespace {

constexpr Placement kCreditsPictures[] = {
    // element      sheet           shows                                      x  y  z  from          anchor
    {"background",  kCreditsScreen, shows::image("track_preloader_bg.png"),    0, 0, 0},
    {"top band",    kCreditsScreen, shows::setImage("run_container_blackout"), 0, 0, 2, box::kTop,    box::kTop},
    {"bottom band", kCreditsScreen, shows::setImage("run_container_blackout"), 0, 0, 2, box::kBottom, box::kTop},
};

constexpr Placement kCreditsButtons[] = {
    // element  sheet            shows          x    y     z  from        anchor
    {"back",    kCreditsContent, shows::spot(), 190, -614, 0, box::kLeft, box::kCentre},
};

}  // namespace

std::span<const Placement> creditsPictures() { return kCreditsPictures; }

std::span<const Placement> creditsButtons() { return kCreditsButtons; }
