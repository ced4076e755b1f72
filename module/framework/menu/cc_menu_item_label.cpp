/*
 * Wraps a label node as a menu item. A press zooms the item to 1.2 times its resting scale over
 * 0.1 s, a release zooms it back, and activation snaps it to the resting scale before the handler
 * runs. originalScale_ is the resting scale: selected records it and the other two return to it.
 * Every zoom carries one tag, so each new zoom can stop the previous one. Disabling paints the
 * label grey after saving its colour, and colour and opacity calls go straight to the label when
 * it has an RGBA side.
 */
#include "module/framework/menu/cc_menu_item_label.h"

#include "module/framework/actions/cc_scale_to.h"

namespace scene2d {
namespace {

constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomScale = 1.2f;

}  // namespace

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* target, ccMenuHandler selector) {
  // A null label gives no item at all; init always returns true.
  if (!label) return nullptr;
  auto* item = new CCMenuItemLabel;
  item->initWithLabel(label, target, selector);
  item->autorelease();
  return item;
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* target, ccMenuHandler selector) {
  initWithTarget(target, selector);
  originalScale_ = 1.0f;
  colorBackup_ = ccWHITE;
  disabledColor_ = ccColor3B{126, 126, 126};
  setLabel(label);
  return true;
}

void CCMenuItemLabel::activate() {
  if (isEnabled()) {
    // Snapping back first means the handler sees the item at its resting scale, even when it is
    // released mid-zoom.
    stopAllActions();
    setScale(originalScale_);
  }
  CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
  if (!isEnabled()) return;
  CCMenuItem::selected();
  // Only a fresh press records the current scale. E.g. from scale 1 the zoom aims at 1.2, and a
  // repeat press mid-zoom still aims at 1.2, not 1.2 times the partly zoomed scale.
  if (CCAction* zoom = getActionByTag(kCCZoomActionTag))
    stopAction(zoom);  // pressed again mid-zoom: the scale from before stays the one to return to
  else
    originalScale_ = getScale();
  CCAction* zoom = CCScaleTo::create(kZoomSeconds, originalScale_ * kZoomScale);
  zoom->setTag(kCCZoomActionTag);
  runAction(zoom, true);
}

void CCMenuItemLabel::unselected() {
  if (!isEnabled()) return;
  CCMenuItem::unselected();
  stopActionByTag(kCCZoomActionTag);
  CCAction* zoom = CCScaleTo::create(kZoomSeconds, originalScale_);
  zoom->setTag(kCCZoomActionTag);
  runAction(zoom, true);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
  // Colours are swapped only on a real change, so disabling twice does not overwrite the saved
  // colour with the grey.
  if (enabled != isEnabled()) {
    if (CCRGBAProtocol* label = ccRGBAOf(label_)) {
      if (enabled) {
        label->setColor(colorBackup_);
      } else {
        colorBackup_ = label->getColor();
        label->setColor(disabledColor_);
      }
    }
  }
  CCMenuItem::setEnabled(enabled);
}

ccColor3B CCMenuItemLabel::getDisabledColor() const { return disabledColor_; }

void CCMenuItemLabel::setDisabledColor(const ccColor3B& color) { disabledColor_ = color; }

CCNode* CCMenuItemLabel::getLabel() const { return label_; }

void CCMenuItemLabel::setLabel(CCNode* label) {
  // The new label is added before the old one is removed, and the item takes the new label's size.
  if (label == label_) return;
  if (label) {
    addChild(label);
    label->setAnchorPoint(CCPoint(0, 0));
    setContentSize(label->getContentSize());
  }
  if (label_) removeChildCleanup(label_, true);
  label_ = label;
}

// ---- the colour part ----

void CCMenuItemLabel::setColor(const ccColor3B& color) {
  if (CCRGBAProtocol* label = ccRGBAOf(label_)) label->setColor(color);
}

ccColor3B CCMenuItemLabel::getColor() const {
  const CCRGBAProtocol* label = ccRGBAOf(label_);
  return label ? label->getColor() : ccWHITE;
}

uint8_t CCMenuItemLabel::getOpacity() const {
  const CCRGBAProtocol* label = ccRGBAOf(label_);
  return label ? label->getOpacity() : 255;
}

void CCMenuItemLabel::setOpacity(uint8_t opacity) {
  if (CCRGBAProtocol* label = ccRGBAOf(label_)) label->setOpacity(opacity);
}

void CCMenuItemLabel::setOpacityModifyRGB(bool modify) {}

bool CCMenuItemLabel::isOpacityModifyRGB() const { return false; }

}  // namespace scene2d
