// What tests read of ShopModalDialog beyond its public face.
#pragma once

#include "module/game/screens/dialogs/shop_modal_dialog.h"

// These getters hand back the dialog's own labels and sprites, so tests can read the shown texts
// and check which parts exist.
struct ShopModalDialogTestAccess {
  static scene2d::CCMenuItem* buyButton(const ShopModalDialog& self) { return self.buyButton_; }
  static scene2d::CCMenuItem* cancelButton(const ShopModalDialog& self) { return self.cancelButton_; }
  // Unlike the other getters, this one asks the highlight_ member for its current() item instead
  // of returning a stored pointer. The answer is therefore whatever that member reports at the
  // call.
  static scene2d::CCMenuItem* highlighted(const ShopModalDialog& self) { return self.highlight_.current(); }
  static scene2d::CCLabelTTF* captionLabel(const ShopModalDialog& self) { return self.caption_; }
  static scene2d::CCLabelTTF* buyLabel(const ShopModalDialog& self) { return self.buyLabel_; }
  static scene2d::CCLabelTTF* cancelLabel(const ShopModalDialog& self) { return self.cancelLabel_; }
  static scene2d::CCLabelTTF* gadgetCountLabel(const ShopModalDialog& self) { return self.gadgetCount_; }
  static scene2d::CCLabelTTF* priceLabel(const ShopModalDialog& self) { return self.priceLabel_; }
  static scene2d::CCLabelTTF* descriptionLabel(const ShopModalDialog& self) { return self.description_; }
  static scene2d::CCSprite* coinIcon(const ShopModalDialog& self) { return self.coinIcon_; }
  static scene2d::CCSprite* picture(const ShopModalDialog& self) { return self.picture_; }
  static scene2d::CCSprite* greenCorner(const ShopModalDialog& self) { return self.greenCorner_; }
  // This reads the dialog's flag directly, so a test can check the not-enough-coins state without
  // matching label texts.
  static bool isShowingNotEnoughCoins(const ShopModalDialog& self) { return self.notEnoughCoins_; }
};
