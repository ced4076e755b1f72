// What tests read of GadjetSlots beyond its public face.
#pragma once

#include "module/game/screens/menus/gadjet_slots.h"

struct GadjetSlotsTestAccess {
  static bool isShopMode(const GadjetSlots& self) { return self.shopMode_; }
  static bool hasSelection(const GadjetSlots& self) { return self.hasSelection_; }
  static int32_t selectedIndex(const GadjetSlots& self) { return self.selectedIndex_; }
  static scene2d::CCLayer* panel(const GadjetSlots& self) { return self.panel_; }
};
