// What tests read of UsersProfile beyond its public face.
#pragma once

#include "module/game/screens/menus/users_profile.h"

// The four buttons are the screen's stored item pointers. currentIndex is a copy of the index at
// the call.
struct UsersProfileTestAccess {
  // Returns a const reference to the screen's commands_ vector, so it also shows commands added
  // after the call.
  static const std::vector<ProfileCommand>& pendingCommands(const UsersProfile& self) { return self.commands_; }
  static int32_t currentIndex(const UsersProfile& self) { return self.currentIndex_; }
  static scene2d::CCMenuItem* backButton(const UsersProfile& self) { return self.back_; }
  static scene2d::CCMenuItem* applyButton(const UsersProfile& self) { return self.apply_; }
  static scene2d::CCMenuItem* addButton(const UsersProfile& self) { return self.add_; }
  static scene2d::CCMenuItem* removeButton(const UsersProfile& self) { return self.remove_; }
};
