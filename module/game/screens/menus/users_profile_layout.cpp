#include "module/game/screens/menus/users_profile_layout.h"

#include "module/game/screens/screen_frame.h"

namespace {

// A button's touch margin, in the design's units.
constexpr float kProfilesMargin = 160;

constexpr Placement kProfilesLayout[] = {
    frameLine(FrameLine::kTop, kProfilesCommon1, 5),
    frameLine(FrameLine::kBottom, kProfilesCommon1, 5),
    // The profiles' title stands a little higher, and its underline with it.
    frameLine(FrameLine::kTitleUnderline, kProfilesCommon1, 1).by(0, 5),
    // element          sheet               shows                             x     y     z  from          anchor
    {"title",           kProfilesContainer, shows::label("profile_tit", 100), 0,    414,  2},
    {"back button",     kProfilesContainer, shows::frameButton("backButton").margin(kProfilesMargin),
                                                                              230,  -614, 2, box::kLeft},
    // The back button turned round, its pressed look the plain frame.
    {"apply button",    kProfilesContainer, shows::frameButton("backButton", "backButton", "backButton_activ")
                                                .margin(kProfilesMargin),     -230, -614, 2, box::kRight},
    {"add button",      kProfilesContainer, shows::imageButton("Graphics/GUI/UsersProfile_AddUserBtnNormal.png",
                                                               "Graphics/GUI/UsersProfile_AddUserBtnPressed.png",
                                                               "Graphics/GUI/UsersProfile_AddUserBtnActivate.png")
                                                .margin(kProfilesMargin),     -120, -614, 2},
    {"remove button",   kProfilesContainer, shows::imageButton("Graphics/GUI/UsersProfile_TrashBtnNormal.png",
                                                               "Graphics/GUI/UsersProfile_TrashBtnPressed.png",
                                                               "Graphics/GUI/UsersProfile_TrashBtnActivate.png")
                                                .margin(kProfilesMargin),     120,  -614, 2},
    // The list of profiles, by its bottom-left corner.
    {"profiles",        kProfilesContainer, shows::spot(),                    -990, -460, 0, box::kCentre, box::kBottomLeft},
};

}  // namespace

std::span<const Placement> profilesLayout() { return kProfilesLayout; }
