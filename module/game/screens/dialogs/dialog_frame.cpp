/*
 * Lays out a modal dialog into the given layer: a container scaled for the window, a dimming layer
 * behind it, then a batch node, a background and an empty menu inside the container. All later
 * placement goes through at(), which turns design offsets from the window centre into container
 * coordinates. placeOf holds the fixed spots of the left, right and single buttons and their
 * labels, shared by addButton, addButtonLabel and moveButton.
 */
#include "module/game/screens/dialogs/dialog_frame.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/widgets/animated_button.h"

using namespace scene2d;

namespace {

// Alpha out of 255 for the black dimming layer.
constexpr uint8_t kDimming = 201;
// The margin factor stretchedBackgroundScale keeps around a message.
constexpr float kStretch = 1.2f;

struct ButtonPlacement {
  CCPoint button, label;
  float fontSize;
  int labelZ;
};

// kSingle leaves the switch and takes the centred default. Each label sits a little right of its
// button (0 to 10 units) and 2 units lower.
constexpr ButtonPlacement placeOf(DialogButtonPlace place) {
  switch (place) {
    case DialogButtonPlace::kLeft: return {{-330, -320}, {-320, -322}, 58, 2};
    case DialogButtonPlace::kRight: return {{330, -320}, {336, -322}, 67, 3};
    case DialogButtonPlace::kSingle: break;
  }
  return {{0, -316}, {0, -318}, 67, 3};
}

}  // namespace

// Example: a background 800 wide and a message 700 wide give 1.2 * 700 = 840 > 800, so the scale
// is 840 / 800 = 1.05. A message 600 wide gives 720, which fits, so the current scale stays.
float stretchedBackgroundScale(float backgroundWidth, float messageWidth, float currentScale) {
  return backgroundWidth < kStretch * messageWidth ? kStretch * messageWidth / backgroundWidth : currentScale;
}

DialogFrame::DialogFrame(CCLayer* dialog, bool loadSheet, const char* backgroundFile) {
  // Called before the scale and suffix are read below.
  selectGraphicsSet();
  const CCSize& win = CCDirector::shared()->getWinSize();
  width = win.width;
  height = win.height;
  scale = getGraphicsScale();
  suffix = getGraphicsSuffix();

  container = CCLayer::create();
  // Example: scale 0.5 in a window 768 high gives 0.5 * 768 / 1536 = 0.25.
  container->setScale(scale * height / 1536.0f);
  dialog->addChildZ(container, 2);

  CCLayerColor* dim = CCLayerColor::create(palette::blackAt(kDimming));
  // Scaled by 5 so it covers past the window edges; at z -2 it stays under the container at z 2.
  dim->setScale(5.0f);
  dialog->addChildZ(dim, -2);

  if (loadSheet) CCSpriteFrameCache::shared()->addFramesWithFile(("common_content2" + suffix + ".plist").c_str());
  // Uses the sheet's texture, with room for 29 sprites.
  batch = CCSpriteBatchNode::create(picture("common_content2").c_str(), 29);
  if (batch) {
    batch->setPosition(CCPoint(0, 0));
    container->addChildZ(batch, 2);
  }

  background = backgroundFile ? screenSprite(backgroundFile) : screenSprite(picture("modalDialog_bg"));
  if (background) {
    // The standard background sits 140 units above centre; a given image is centred.
    background->setPosition(at(0, backgroundFile ? 0 : 140));
    container->addChildZ(background, 1);
  }

  menu = CCMenu::createEmpty();
  menu->setPosition(CCPoint(0, 0));
  container->addChildZ(menu, 2);
}

// Example: a window 2048 x 1536 at scale 2 puts at(330, -320) at (1024 + 165, 768 - 160) = (1189,
// 608).
CCPoint DialogFrame::at(float dx, float dy) const { return CCPoint(width / 2 + dx / scale, height / 2 + dy / scale); }

std::string DialogFrame::picture(const char* base) const { return base + suffix + ".png"; }

MenuItemSpriteAnimated* DialogFrame::addButton(CCObject* target, ccMenuHandler action, DialogButtonPlace place) {
  MenuItemSpriteAnimated* button = makeAnimatedButton(batch, "button1", suffix, target, action);
  button->setPosition(at(placeOf(place).button.x, placeOf(place).button.y));
  menu->addChild(button);
  return button;
}

CCLabelTTF* DialogFrame::addLabel(const char* key, float size, float dx, float dy, int z) {
  CCLabelTTF* label = screenLabel(Localization::instance()->getString(key), size);
  // A failed label returns null and is not added, so callers check the result.
  if (!label) return nullptr;
  label->setPosition(at(dx, dy));
  label->setScale(1.0f / scale);
  label->setColor(palette::kWhite);
  container->addChildZ(label, z);
  return label;
}

CCLabelTTF* DialogFrame::addButtonLabel(const char* key, DialogButtonPlace place) {
  ButtonPlacement p = placeOf(place);
  return addLabel(key, p.fontSize, p.label.x, p.label.y, p.labelZ);
}

void DialogFrame::moveButton(CCMenuItem* button, DialogButtonPlace place) const {
  ButtonPlacement p = placeOf(place);
  button->setPosition(at(p.button.x, p.button.y));
  // The label moves only if it was set as the button's user object; addButton does not set it.
  if (auto* label = dynamic_cast<CCNode*>(button->getUserObject())) label->setPosition(at(p.label.x, p.label.y));
}

void DialogFrame::stretchBackgroundTo(CCLabelTTF* message) {
  // Does nothing when the background or the message is missing.
  if (!background || !message) return;
  float backgroundWidth = background->getContentSize().width;
  background->setScaleX(stretchedBackgroundScale(backgroundWidth, message->getContentSize().width,
                                                 background->getScaleX()));
}
