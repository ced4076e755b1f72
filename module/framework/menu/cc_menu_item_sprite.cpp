/*
 * Shows one of up to three image children for a menu item: the normal one at rest, the selected
 * one while pressed and the disabled one while disabled. Each setter swaps the child in its slot
 * under the role's tag, then updateImagesVisibility picks the shown image again from the enabled
 * flag through the shared image helpers. Colour and opacity are written to every image and read
 * back from the normal one.
 */
#include "module/framework/menu/cc_menu_item_sprite.h"

#include "module/framework/menu/menu_item_images.h"

namespace scene2d {
namespace {

// Each role's tag is used as the child tag of its image.
enum ImageTag : int32_t { kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3 };

}  // namespace

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCObject* target,
                                           ccMenuHandler selector) {
  // The two-image form, with no disabled image.
  return create(normal, selected, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                           ccMenuHandler selector) {
  auto* item = new CCMenuItemSprite;
  // init always returns true, so there is no failure branch.
  item->initWithNormalSprite(normal, selected, disabled, target, selector);
  item->autorelease();
  return item;
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                            ccMenuHandler selector) {
  // The target and the enabled flag are set first, so the image setters below pick images by the
  // enabled state.
  initWithTarget(target, selector);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  // After all three images are set, the size is taken from the normal image again; e.g. a 64x32
  // normal image gives a 64x32 item.
  if (normal_) setContentSize(normal_->getContentSize());
  return true;
}

void CCMenuItemSprite::replaceImage(CCNode** slot, CCNode* image, int32_t tag) {
  // The new image is added before the old one is removed; a null image only empties the slot.
  if (image) {
    addChildZTag(image, 0, tag);
    image->setAnchorPoint(CCPoint(0, 0));
  }
  if (*slot) removeChildCleanup(*slot, true);
  *slot = image;
}

CCNode* CCMenuItemSprite::getNormalImage() const { return normal_; }

void CCMenuItemSprite::setNormalImage(CCNode* image) {
  // Passing the current normal image changes nothing, so the child is never added twice.
  if (image == normal_) return;
  replaceImage(&normal_, image, kNormalTag);
  if (image) setContentSize(image->getContentSize());
  updateImagesVisibility();
}

CCNode* CCMenuItemSprite::getSelectedImage() const { return selected_; }

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
  // The image already shown in a role is not added a second time.
  if (image == normal_ || image == selected_) return;
  replaceImage(&selected_, image, kSelectedTag);
  updateImagesVisibility();
}

CCNode* CCMenuItemSprite::getDisabledImage() const { return disabled_; }

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
  if (image == normal_ || image == disabled_) return;
  replaceImage(&disabled_, image, kDisabledTag);
  updateImagesVisibility();
}

void CCMenuItemSprite::updateImagesVisibility() { ccShowEnabledImages(normal_, selected_, disabled_, isEnabled()); }

void CCMenuItemSprite::selected() {
  CCMenuItem::selected();
  // The base runs first, so isSelected is already true when the images switch.
  ccShowPressedImages(normal_, selected_, disabled_);
}

void CCMenuItemSprite::unselected() {
  CCMenuItem::unselected();
  ccShowReleasedImages(normal_, selected_, disabled_);
}

void CCMenuItemSprite::setEnabled(bool enabled) {
  // An unchanged flag does nothing, so images are picked again only on a real change.
  if (enabled == isEnabled()) return;
  CCMenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// ---- the colour part ----

void CCMenuItemSprite::setColor(const ccColor3B& color) { ccSetImagesColor({normal_, selected_, disabled_}, color); }

// Read from the normal image alone, while setColor writes all three.
ccColor3B CCMenuItemSprite::getColor() const { return ccImageColor(normal_); }

uint8_t CCMenuItemSprite::getOpacity() const { return ccImageOpacity(normal_); }

void CCMenuItemSprite::setOpacity(uint8_t opacity) { ccSetImagesOpacity({normal_, selected_, disabled_}, opacity); }

void CCMenuItemSprite::setOpacityModifyRGB(bool modify) {}

bool CCMenuItemSprite::isOpacityModifyRGB() const { return false; }

}  // namespace scene2d
