// One slot of the gadget panel.
#pragma once

#include <string>

namespace scene2d {
class CCMenuItemSprite;
class CCSprite;
}  // namespace scene2d

struct GadgetSlot {
  // The one-character text 0xFF once the slot was cleared.
  std::string gadgetName;
  bool occupied = false;
  // Both are children of the panel.
  scene2d::CCMenuItemSprite* button = nullptr;
  scene2d::CCSprite* icon = nullptr;
};
