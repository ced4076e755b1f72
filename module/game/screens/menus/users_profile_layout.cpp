#include "module/game/screens/menus/users_profile_layout.h"

namespace {

constexpr Placement kProfilesPictures[] = {
    // element          sheet             shows                            x  y     z
    {"top line",        kProfilesCommon1, shows::frame("up_line"),         0, 624,  5},
    {"bottom line",     kProfilesCommon1, shows::frame("down_line"),       0, -614, 5},
    {"title underline", kProfilesCommon1, shows::frame("title_underline"), 0, 355,  1},
};

}  // namespace

std::span<const Placement> profilesPictures() { return kProfilesPictures; }
