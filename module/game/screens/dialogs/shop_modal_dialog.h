// The question before a shop item is bought with coins: its title,
// picture, description and price, with buy and cancel. Buy checks the
// active profile's coins and hands a covered purchase back to the screen
// that opened the dialog, which records the item and takes the coins; the
// dialog itself never changes the profile. A gadget can be bought again
// and again while the dialog stays open; short coins turn the dialog into
// a note of what the item costs, with cancel alone.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/dialog_highlight.h"

namespace scene2d {
class CCLabelTTF;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d
class ModalDialogCallback;
struct PurchaseRequest;
struct TrickPlate;

class ShopModalDialog : public scene2d::CCLayer {
 public:
  // Copy the item's seven values; the dialog is autoreleased, and the
  // owner builds it with init and adds it at z order 10.
  ShopModalDialog(ModalDialogCallback* owner, const PurchaseRequest& request);
  ShopModalDialog(ModalDialogCallback* owner, const TrickPlate& plate);
  ~ShopModalDialog() override;

  // Builds the content; keys on.
  bool init() override;
  void onBuyButton(scene2d::CCObject* sender);
  // `sender` may be null (the back key).
  void onCancelButton(scene2d::CCObject* sender);
  void showNotEnoughCoins();

  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

 private:
  friend struct ShopModalDialogTestAccess;

  ShopModalDialog(ModalDialogCallback* owner, std::string itemName, std::string group, std::string title,
                  std::string description, std::string pictureName, int32_t price, bool owned);

  // (W/2 + dx/G, H/2 + dy/G) in the content layer.
  scene2d::CCPoint at(float dx, float dy) const;
  std::string frameName(const char* base) const;
  // A white label in the screens' font at a design place of the content.
  scene2d::CCLabelTTF* addLabel(const std::string& text, float size, float dx, float dy, int z);
  scene2d::CCMenuItem* addButton(scene2d::ccMenuHandler action, float dx, float dy);
  void addPicture();
  // Cancel and its label to the middle, as the only button.
  void centreCancel();
  // Leaves the owner and the screen; the dialog is released.
  void close();

  ModalDialogCallback* owner_;  // not retained: the dialog is its child
  scene2d::CCLabelTTF* caption_ = nullptr;
  scene2d::CCLabelTTF* buyLabel_ = nullptr;
  scene2d::CCLabelTTF* cancelLabel_ = nullptr;
  scene2d::CCLabelTTF* gadgetCount_ = nullptr;
  scene2d::CCSprite* coinIcon_ = nullptr;
  scene2d::CCLabelTTF* priceLabel_ = nullptr;
  scene2d::CCLabelTTF* description_ = nullptr;
  scene2d::CCSprite* picture_ = nullptr;
  scene2d::CCSize windowSize_;
  scene2d::CCLayer* content_ = nullptr;
  bool notEnoughCoins_ = false;
  bool owned_ = false;
  int32_t price_ = 0;
  std::string itemName_;
  std::string group_;
  int32_t gadgetCountValue_ = 0;
  std::string title_;
  std::string pictureName_;
  std::string descriptionText_;
  float graphicsScale_ = 1.0f;
  std::string suffix_;
  int32_t graphicsClass_ = 0;
  scene2d::CCSprite* greenCorner_ = nullptr;
  scene2d::CCSpriteBatchNode* batch_ = nullptr;
  DialogHighlight highlight_;
  scene2d::CCMenuItem* buyButton_ = nullptr;
  scene2d::CCMenuItem* cancelButton_ = nullptr;
};
