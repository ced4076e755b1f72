// A menu item over three images drawn elsewhere (by a sprite batch node):
// the images are neither children of the item nor retained by it; the item
// passes its position, scale and visibility on to them.
#pragma once

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

class CCMenuItemSpriteBN : public CCMenuItem, public CCRGBAProtocol {
 public:
  CCMenuItemSpriteBN() = default;

  // Autoreleased.
  static CCMenuItemSpriteBN* create(CCNode* normal, CCNode* selected, CCObject* target, ccMenuHandler selector);
  // The item as large as the normal image.
  bool initWithNormalSprite(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* target,
                            ccMenuHandler selector);

  // ---- node slots 13, 15 and 26: the item, then each image ----
  void setScale(float scale) override;
  void setPosition(const CCPoint& position) override;
  void setVisible(bool visible) override;

  // ---- slots 87, 88 and 92 ----
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

  // ---- slots 94-99: the setters store the image and show (normal) or
  // hide (the others) it ----
  virtual CCNode* getNormalImage() const;
  virtual void setNormalImage(CCNode* image);
  virtual CCNode* getSelectedImage() const;
  virtual void setSelectedImage(CCNode* image);
  virtual CCNode* getDisabledImage() const;
  virtual void setDisabledImage(CCNode* image);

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
  CCNode* normal_ = nullptr;
  CCNode* selected_ = nullptr;
  CCNode* disabled_ = nullptr;
};

}  // namespace scene2d
