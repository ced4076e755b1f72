// What tests read of MenuItemSpriteAnimated beyond its public face.
#pragma once

#include "module/framework/menu/menu_item_sprite_animated.h"

namespace scene2d {

struct MenuItemSpriteAnimatedTestAccess {
  static bool isPointerOver(const MenuItemSpriteAnimated& self) { return self.pointerOver_; }
};

}  // namespace scene2d
