#include "module/game/screens/menus/users_profile_layout.h"

namespace {

constexpr Placement kProfilesPictures[] = {
    // element          sheet             frame              x  y     z
    {"top line",        kProfilesCommon1, "up_line",         0, 624,  5},
    {"bottom line",     kProfilesCommon1, "down_line",       0, -614, 5},
    {"title underline", kProfilesCommon1, "title_underline", 0, 355,  1},
};

}  // namespace

std::span<const Placement> profilesPictures() { return kProfilesPictures; }
