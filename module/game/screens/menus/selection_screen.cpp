/*
 * Holds what the location and track selection screens share. enterSelectionScreen turns keys on,
 * refreshes the current info plate and starts the menu music only when none is playing.
 * addSelectionLines and selectionButton build the frame: the lines come from the screen frame's
 * placements, and each button takes its three state images from the batch, falling back to a bare
 * node in a holder. lockLines turns a locked item's first condition, when it is a star condition,
 * into the lock dialog's single line.
 */
#include "module/game/screens/menus/selection_screen.h"

#include <sstream>

#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/placement.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_frame.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/services/catalogue/game_object.h"
#include "module/game/services/catalogue/lc_star.h"
#include "module/game/services/sound/sound_manager.h"

using namespace scene2d;

void enterSelectionScreen(CCLayer* screen) {
  screen->setKeypadEnabled(true);
  InfoPlate::refreshCurrent();
  SoundManager* sound = SoundManager::instance();
  if (!sound->isMusicPlaying()) sound->playMusic("menu.mp3", true);
}

void addSelectionLines(CCSpriteBatchNode* batch, float width, float height, float graphicsScale,
                       const std::string& suffix) {
  // The frame's two lines, in the batch.
  CCNode* const sheets[] = {batch};
  // Only the first two entries of kScreenFrame are placed, then stretched to the window's width
  // and height.
  const std::span<const Placement> lines(kScreenFrame, 2);
  stretchFrameLines(place(lines, {CCSize(width, height), graphicsScale, suffix, sheets}), width, height);
}

CCMenuItem* selectionButton(CCSpriteBatchNode* batch, CCNode* holder, const std::string& suffix, const char* base,
                            CCObject* target, ccMenuHandler handler) {
  auto image = [&](const std::string& name) -> CCNode* {
    // With no batch, or a frame that the sprite lookup does not return, the image becomes an empty
    // node in holder, so the item still gets one node for each of its three states.
    CCSprite* sprite = batch ? screenFrameSprite(name + suffix + ".png") : nullptr;
    if (sprite) {
      batch->addChild(sprite);
      return sprite;
    }
    CCNode* bare = CCNode::create();
    holder->addChild(bare);
    return bare;
  };
  const std::string name = base;
  return MenuItemSpriteAnimated::createAnimated(image(name), image(name + "_pressed"), image(name + "_activ"), handler,
                                                nullptr, target);
}

std::vector<ModalDialog::Line> lockLines(const GameObject& item) {
  // Every lock condition of the catalogue is a star condition.
  const auto& conditions = item.getConditions();
  // Only the front condition is read, and only if it is an LC_Star; an empty condition list or any
  // other condition type gives no lines at all.
  const auto* star = conditions.empty() ? nullptr : dynamic_cast<const LC_Star*>(conditions.front().get());
  if (!star) return {};
  Localization* texts = Localization::instance();
  std::ostringstream line;
  // For a required count of 3 the line holds 3, the "pre_in" text and the item's display name,
  // each followed by a space, as one dialog line whose first field is 0.
  line << star->getRequired() << ' ' << texts->getString("pre_in") << ' ' << texts->getItemName(star->getName())
       << ' ';
  return {{0, line.str()}};
}
