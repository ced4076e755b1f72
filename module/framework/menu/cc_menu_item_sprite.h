// A menu item over three images, its children: the normal one, one shown
// while pressed and one while disabled (the last two optional).
#pragma once

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

class CCMenuItemSprite : public CCMenuItem, public CCRGBAProtocol {
 public:
  CCMenuItemSprite() = default;

  // Autoreleased.
  static CCMenuItemSprite* create(CCNode* normal, CCNode* selected, CCObject* target, ccMenuHandler selector);
  static CCMenuItemSprite* create(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                                  ccMenuHandler selector);
  // The item as large as the normal image.
  bool initWithNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                            ccMenuHandler selector);

  // ---- slots 87, 88 and 92 ----
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  // ---- slots 94-100 ----
  virtual CCNode* getNormalImage() const;
  // A child of z order 0 and tag 1 anchored at its lower left; the item
  // becomes as large. The previous one leaves with clean-up.
  virtual void setNormalImage(CCNode* image);
  virtual CCNode* getSelectedImage() const;
  // Tag 2; the item's size stays.
  virtual void setSelectedImage(CCNode* image);
  virtual CCNode* getDisabledImage() const;
  // Tag 3; the item's size stays.
  virtual void setDisabledImage(CCNode* image);
  // Enabled, or without a disabled image: the normal image alone;
  // otherwise the disabled one alone.
  virtual void updateImagesVisibility();

  // ---- the colour part: set on every image, read from the normal one ----
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() const override;
  uint8_t getOpacity() const override;
  void setOpacity(uint8_t opacity) override;
  // Does nothing.
  void setOpacityModifyRGB(bool modify) override;
  // False.
  bool isOpacityModifyRGB() const override;

 private:
  // The image at the slot becomes `image`, a child with the tag.
  void replaceImage(CCNode** slot, CCNode* image, int32_t tag);

  CCNode* normal_ = nullptr;
  CCNode* selected_ = nullptr;
  CCNode* disabled_ = nullptr;
};

}  // namespace scene2d
