// Stand-in for the menu item over three images with a hover image and an
// animated node, until the menus are built: only the enabled switch that
// layers turn on and off for a whole subtree (CCLayer::enableAnimatedItemsIn).
// A new item is not enabled.
#pragma once

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

class MenuItemSpriteAnimated : public CCNode {
 public:
  MenuItemSpriteAnimated() = default;

  static MenuItemSpriteAnimated* create();

  virtual bool isEnabled() const;
  // Stores the switch only.
  virtual void setEnabled(bool enabled);

 private:
  bool enabled_ = false;
};

}  // namespace scene2d
