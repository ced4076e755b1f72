#include "module/framework/menu/menu_item_sprite_animated.h"

namespace scene2d {

MenuItemSpriteAnimated* MenuItemSpriteAnimated::create() {
  auto* item = new MenuItemSpriteAnimated;
  item->autorelease();
  return item;
}

bool MenuItemSpriteAnimated::isEnabled() const { return enabled_; }

void MenuItemSpriteAnimated::setEnabled(bool enabled) { enabled_ = enabled; }

}  // namespace scene2d
