// The standard frame of the modal dialogs: a container scaled to the
// window's height over a dimming layer, the sheet's batch node, the
// background and one menu for the buttons, with the places of one button
// or a pair. Positions are design offsets from the window centre.
#pragma once

#include <string>

#include "module/framework/base/cc_point.h"
#include "module/framework/menu/cc_menu_item.h"

namespace scene2d {
class CCLayer;
class CCLabelTTF;
class CCMenu;
class CCSprite;
class CCSpriteBatchNode;
class MenuItemSpriteAnimated;
}  // namespace scene2d

enum class DialogButtonPlace { kSingle, kLeft, kRight };

class DialogFrame {
 public:
  // Builds the frame into `dialog`; with `loadSheet` the frames of
  // "common_content2" are loaded first (else the opening screen has).
  // `backgroundFile` replaces the standard background with that image at
  // the window centre.
  DialogFrame(scene2d::CCLayer* dialog, bool loadSheet, const char* backgroundFile = nullptr);

  // (W/2 + dx/G, H/2 + dy/G) in the container.
  scene2d::CCPoint at(float dx, float dy) const;
  // base + suffix + ".png".
  std::string picture(const char* base) const;

  // A button of the three "button1" frames at its place, in the menu;
  // never null (missing frames leave it invisible but working).
  scene2d::MenuItemSpriteAnimated* addButton(scene2d::CCObject* target, scene2d::ccMenuHandler action,
                                             DialogButtonPlace place);
  // The localised text of the key as a white label at its place.
  scene2d::CCLabelTTF* addLabel(const char* key, float size, float dx, float dy, int z);
  // A button's label at the button place's label spot, size and z order.
  scene2d::CCLabelTTF* addButtonLabel(const char* key, DialogButtonPlace place);
  // Moves a button and its label (the button's user object) to a place.
  void moveButton(scene2d::CCMenuItem* button, DialogButtonPlace place) const;
  // Stretches the background to 1.2 times a message wider than it / 1.2.
  void stretchBackgroundTo(scene2d::CCLabelTTF* message);

  scene2d::CCLayer* container = nullptr;
  scene2d::CCSpriteBatchNode* batch = nullptr;
  scene2d::CCSprite* background = nullptr;  // null when its image is missing
  scene2d::CCMenu* menu = nullptr;
  float width = 0, height = 0, scale = 1;
  std::string suffix;
};

// The horizontal scale the background takes for a message of that width
// (its current scale when the message fits).
float stretchedBackgroundScale(float backgroundWidth, float messageWidth, float currentScale);
