/*
 * Builds three-state menu buttons from sheet frames. Each frame becomes a sprite added to the
 * batch node, or a blank node if the frame is missing. The three images go to createAnimated, and
 * keepLooseImages then gets the item with all three.
 */
#include "module/game/screens/widgets/animated_button.h"

#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

namespace {

CCNode* batchedImage(CCSpriteBatchNode* batch, const std::string& frame) {
  CCSprite* sprite = screenFrameSprite(frame);
  // The blank node joins no batch, so it is one of the loose images that keepLooseImages receives.
  if (!sprite) return CCNode::create();
  addIfAny(batch, sprite, 0);
  return sprite;
}

}  // namespace

MenuItemSpriteAnimated* makeAnimatedButton(CCSpriteBatchNode* batch, const std::string& base,
                                           const std::string& suffix, CCObject* target, ccMenuHandler action) {
  // With base "okButton" and suffix S, the frames are "okButtonS.png", "okButton_pressedS.png" and
  // "okButton_activS.png". They are passed as createAnimated's first, second and third images.
  CCNode* const images[] = {batchedImage(batch, base + suffix + ".png"),
                            batchedImage(batch, base + "_pressed" + suffix + ".png"),
                            batchedImage(batch, base + "_activ" + suffix + ".png")};
  MenuItemSpriteAnimated* item =
      MenuItemSpriteAnimated::createAnimated(images[0], images[1], images[2], action, nullptr, target);
  keepLooseImages(item, images);
  return item;
}
