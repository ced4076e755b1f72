// The screens' three-image buttons: the frames base, base + "_pressed" and
// base + "_activ" (each with the graphics suffix and ".png") as sprites of
// the sheet's batch node. A missing frame leaves a blank node in its place,
// so the button still answers clicks and keys.
#pragma once

#include <string>

#include "module/framework/menu/cc_menu_item.h"

namespace scene2d {
class CCSpriteBatchNode;
class MenuItemSpriteAnimated;
}  // namespace scene2d

// `batch` may be null (the images are then not drawn).
scene2d::MenuItemSpriteAnimated* makeAnimatedButton(scene2d::CCSpriteBatchNode* batch, const std::string& base,
                                                    const std::string& suffix, scene2d::CCObject* target,
                                                    scene2d::ccMenuHandler action);
