// A menu item over images drawn elsewhere (neither children nor retained),
// which shows its hover image while the pointer is over it: the normal
// image, the selected one while pressed, the "disabled" one while the
// pointer hovers over the enabled item, an extra image while the item is
// disabled (by default the normal one), and an optional animated node that
// follows the item's position and visibility. Layers switch every such
// item below a node on or off (CCLayer::enableAnimatedItemsIn).
#pragma once

#include "module/framework/menu/cc_menu_item.h"

namespace scene2d {

class MenuItemSpriteAnimated : public CCMenuItem {
 public:
  MenuItemSpriteAnimated() = default;

  // Autoreleased.
  static MenuItemSpriteAnimated* create(CCNode* normal, CCNode* selected, CCNode* disabled, ccMenuHandler selector,
                                        CCObject* target);
  static MenuItemSpriteAnimated* createAnimated(CCNode* normal, CCNode* selected, CCNode* disabled,
                                                ccMenuHandler selector, CCNode* animated, CCObject* target);
  // The item as large as the normal image, which stays hidden until the
  // first draw; the normal image is the extra one too.
  bool init(CCNode* normal, CCNode* selected, CCNode* disabled, ccMenuHandler selector, CCNode* animated,
            CCObject* target);

  // ---- node slots ----
  // 13: the item and the three images.
  void setScale(float scale) override;
  // 15: the item, the three images and the animated node.
  void setPosition(const CCPoint& position) override;
  // 26: the item, the normal image and the animated node; the selected and
  // disabled images are hidden.
  void setVisible(bool visible) override;
  // 75: the extra image while disabled; otherwise the hover image while
  // the pointer is over the item and it is not pressed.
  void draw() override;

  // ---- slots 87 and 88 ----
  void selected() override;
  void unselected() override;

  // ---- slots 94-104 ----
  virtual CCNode* getNormalImage() const;
  // The previous one hidden, the new one shown.
  virtual void setNormalImage(CCNode* image);
  virtual CCNode* getSelectedImage() const;
  // Each of these stores the image hidden.
  virtual void setSelectedImage(CCNode* image);
  virtual CCNode* getDisabledImage() const;
  virtual void setDisabledImage(CCNode* image);
  virtual CCNode* getExtraImage() const;
  virtual void setExtraImage(CCNode* image);
  virtual CCNode* getAnimatedNode() const;
  virtual void setAnimatedNode(CCNode* node);
  // Enabled, or without a disabled image: the normal image alone;
  // otherwise the disabled one alone.
  virtual void updateImagesVisibility();

  // The hover look: not selected, the disabled image alone.
  void showDisabledImage();

  // Whether the item's next draw would show or hide any of its images: a
  // frame planned before it (frame/cc_occlusion_plan.h) would not hold.
  bool drawChangesImages();

 private:
  friend struct MenuItemSpriteAnimatedTestAccess;
  // What a draw shows and hides, in order (a later write to an image
  // holds), and whether the pointer is over the item.
  struct ImageWrites {
    struct Write {
      CCNode* image;
      bool shown;
    } items[5];
    int count = 0;
    bool pointerOver = false;
  };
  ImageWrites drawnImages();
  CCNode* normal_ = nullptr;
  CCNode* selected_ = nullptr;
  CCNode* disabled_ = nullptr;
  CCNode* extra_ = nullptr;
  CCNode* animated_ = nullptr;
  bool pointerOver_ = false;
};

}  // namespace scene2d
