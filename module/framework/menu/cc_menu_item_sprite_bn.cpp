/*
 * A sprite-style menu item that keeps its images without making them children: its setters only
 * store each image and show or hide it. Scale, position and visibility set on the item are copied
 * onto each image that is set. The pressed, released and enabled states go through the same image
 * helpers as the owning sprite item, and colour is written to all images and read from the normal
 * one.
 */
#include "module/framework/menu/cc_menu_item_sprite_bn.h"

#include "module/framework/menu/menu_item_images.h"

namespace scene2d {
CCMenuItemSpriteBN* CCMenuItemSpriteBN::create(CCNode* normal, CCNode* selected, CCObject* target,
                                               ccMenuHandler selector) {
  auto* item = new CCMenuItemSpriteBN;
  // This factory gives no disabled image; init always returns true.
  item->initWithNormalSprite(normal, selected, nullptr, target, selector);
  item->autorelease();
  return item;
}

bool CCMenuItemSpriteBN::initWithNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                              ccMenuHandler selector) {
  // The target and the enabled flag are set first, as in the owning item.
  initWithTarget(target, selector);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  // The item's size follows the normal image.
  if (normal_) setContentSize(normal_->getContentSize());
  return true;
}

// ---- node slots ----

void CCMenuItemSpriteBN::setScale(float scale) {
  // Because the images are not children, copying the value onto each image is what keeps them in
  // step with the item.
  CCMenuItem::setScale(scale);
  for (CCNode* image : {normal_, selected_, disabled_})
    if (image) image->setScale(scale);
}

void CCMenuItemSpriteBN::setPosition(const CCPoint& position) {
  // Each image gets the item's own position value, not an offset from it.
  CCMenuItem::setPosition(position);
  for (CCNode* image : {normal_, selected_, disabled_})
    if (image) image->setPosition(position);
}

void CCMenuItemSpriteBN::setVisible(bool visible) {
  CCMenuItem::setVisible(visible);
  for (CCNode* image : {normal_, selected_, disabled_})
    if (image) image->setVisible(visible);
}

// ---- states ----

void CCMenuItemSpriteBN::selected() {
  CCMenuItem::selected();
  // Unlike the item that owns its images, the disabled one goes even
  // without a normal image.
  ccShowImage(disabled_, false);
  ccShowPressedImages(normal_, selected_, disabled_);
}

void CCMenuItemSpriteBN::unselected() {
  CCMenuItem::unselected();
  ccShowReleasedImages(normal_, selected_, disabled_);
}

void CCMenuItemSpriteBN::setEnabled(bool enabled) {
  // Unlike the owning item, the images are picked again even when the flag is unchanged.
  CCMenuItem::setEnabled(enabled);
  ccShowEnabledImages(normal_, selected_, disabled_, enabled);
}

// ---- images ----

CCNode* CCMenuItemSpriteBN::getNormalImage() const { return normal_; }

void CCMenuItemSpriteBN::setNormalImage(CCNode* image) {
  // The image is stored and shown; nothing is done to the image it replaces.
  normal_ = image;
  ccShowImage(image, true);
}

CCNode* CCMenuItemSpriteBN::getSelectedImage() const { return selected_; }

void CCMenuItemSpriteBN::setSelectedImage(CCNode* image) {
  // Starts hidden; the pressed-state helper is what shows it.
  selected_ = image;
  ccShowImage(image, false);
}

CCNode* CCMenuItemSpriteBN::getDisabledImage() const { return disabled_; }

void CCMenuItemSpriteBN::setDisabledImage(CCNode* image) {
  disabled_ = image;
  ccShowImage(image, false);
}

// ---- the colour part ----

void CCMenuItemSpriteBN::setColor(const ccColor3B& color) { ccSetImagesColor({normal_, selected_, disabled_}, color); }

// Read from the normal image alone, while setColor writes to every image that is set.
ccColor3B CCMenuItemSpriteBN::getColor() const { return ccImageColor(normal_); }

uint8_t CCMenuItemSpriteBN::getOpacity() const { return ccImageOpacity(normal_); }

void CCMenuItemSpriteBN::setOpacity(uint8_t opacity) { ccSetImagesOpacity({normal_, selected_, disabled_}, opacity); }

void CCMenuItemSpriteBN::setOpacityModifyRGB(bool modify) {}

bool CCMenuItemSpriteBN::isOpacityModifyRGB() const { return false; }

}  // namespace scene2d
