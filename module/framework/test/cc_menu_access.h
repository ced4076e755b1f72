// What tests read of CCMenu beyond its public face.
#pragma once

#include "module/framework/menu/cc_menu.h"

namespace scene2d {

struct CCMenuTestAccess {
  static int32_t getState(const CCMenu& self) { return self.state_; }
  static CCMenuItem* getSelectedItem(const CCMenu& self) { return self.selectedItem_; }
};

}  // namespace scene2d
