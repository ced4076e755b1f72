// A menu item showing a label (any node with a colour): it zooms to 1.2
// times its scale while pressed, and shows its label grey while disabled.
#pragma once

#include "module/framework/base/cc_color.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

// The tag of the press zoom.
constexpr int32_t kCCZoomActionTag = int32_t(0xC0C05002);

class CCMenuItemLabel : public CCMenuItem, public CCRGBAProtocol {
 public:
  CCMenuItemLabel() = default;

  // Autoreleased; null when the label is null.
  static CCMenuItemLabel* create(CCNode* label, CCObject* target, ccMenuHandler selector);
  // The label as a child, anchored at its lower left; the item as large.
  bool initWithLabel(CCNode* label, CCObject* target, ccMenuHandler selector);

  // ---- slots 86-88 and 92 ----
  // The zoom stops and the scale snaps back first.
  void activate() override;
  // Zooms to 1.2 times the scale it had before (0.1 s), stopping every
  // other action of the item.
  void selected() override;
  // Zooms back.
  void unselected() override;
  // Disabled, the label takes the disabled colour; enabled again, the
  // colour it had.
  void setEnabled(bool enabled) override;

  // ---- slots 94-97 ----
  virtual ccColor3B getDisabledColor() const;
  virtual void setDisabledColor(const ccColor3B& color);
  virtual CCNode* getLabel() const;
  // The previous label leaves with clean-up.
  virtual void setLabel(CCNode* label);

  // ---- the colour part: the label's ----
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() const override;
  uint8_t getOpacity() const override;
  void setOpacity(uint8_t opacity) override;
  // Does nothing.
  void setOpacityModifyRGB(bool modify) override;
  // False.
  bool isOpacityModifyRGB() const override;

  float getOriginalScale() const { return originalScale_; }

 private:
  ccColor3B disabledColor_{126, 126, 126};
  CCNode* label_ = nullptr;  // a child
  ccColor3B colorBackup_ = ccWHITE;
  float originalScale_ = 1.0f;
};

}  // namespace scene2d
