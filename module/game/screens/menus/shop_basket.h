// The basket of one shop group: a paging scroller with one plate per
// catalogue item of the group, buy and back, the coin plate and, for
// gadgets, the gadget slot panel. Buying goes through the purchase
// dialog; what is equipped is saved only when back is pressed.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/widgets/horizontal_scroller_owner.h"

namespace scene2d {
class CCMenuItem;
class CCScene;
}  // namespace scene2d
class GadjetSlots;
class HorizontalScroller;
class InfoPlate;

class ShopBasket : public scene2d::CCLayer, public ModalDialogCallback, public HorizontalScrollerOwner {
 public:
  // `fromShop`: the basket replaced the shop front (back fades to a new
  // one); otherwise it was pushed over another scene and pops back.
  static scene2d::CCScene* createScene(const std::string& group, bool fromShop);
  explicit ShopBasket(std::string group);
  ~ShopBasket() override;

  bool init() override;
  void onEnterSceneDone() override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  void setControlsEnabled(bool enabled) override;
  void onDialogClosed(bool result) override;
  void onPurchaseConfirmed(std::string itemId, std::string group, float price) override;
  void openPurchaseDialog(const std::string& name, const std::string& displayName, const std::string& description,
                          const std::string& imageName, float price, bool bought) override;
  void equipGadget(const std::string& name, bool add) override;

  void onBuyButton(scene2d::CCObject* sender);
  void onBackButton(scene2d::CCObject* sender);
  bool isEquipped(const std::string& name) const;

 private:
  friend struct ShopBasketTestAccess;

  // Step 5 of leaving: a new shop front, or the scene below.
  void leave();

  bool fromShop_ = false;
  std::string group_;
  InfoPlate* plate_ = nullptr;
  scene2d::CCMenuItem* back_ = nullptr;
  scene2d::CCMenuItem* buy_ = nullptr;
  HorizontalScroller* scroller_ = nullptr;
  GadjetSlots* slots_ = nullptr;
  std::string suffix_;
  float graphicsScale_ = 1;
  int32_t graphicsClass_ = 0;
  std::string remembered_;
  // The window's size.
  float width_ = 0, height_ = 0;
};
