#include "module/game/screens/menus/users_profile_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

constexpr Placement kProfilesPictures[] = {
    frameLine(FrameLine::kTop, kProfilesCommon1, 5),
    frameLine(FrameLine::kBottom, kProfilesCommon1, 5),
    // The profiles' title stands a little higher, and its underline with it.
    frameLine(FrameLine::kTitleUnderline, kProfilesCommon1, 1).by(0, 5),
};

}  // namespace

std::span<const Placement> profilesPictures() { return kProfilesPictures; }
