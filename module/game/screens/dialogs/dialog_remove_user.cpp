/*
 * Confirms removing the owner's selected profile. It borrows the owner screen like the other
 * profile dialogs. With lastProfile it turns into a one-button warning whose cancel button reads
 * OK. Every exit goes through close, which switches the owner's keypad back on.
 */
#include "module/game/screens/dialogs/dialog_remove_user.h"

#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/dialog_frame.h"
#include "module/game/screens/dialogs/dialog_protocol.h"
#include "module/game/screens/dialogs/profile_dialog_owner.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"

using namespace scene2d;

DialogRemoveUser::DialogRemoveUser(ProfileDialogOwner* owner, bool lastProfile) : lastProfile_(lastProfile), owner_(owner) {
  init();
}

void DialogRemoveUser::open() { buildLayout(); }

void DialogRemoveUser::buildLayout() {
  // 1.
  startDialog(this);
  CCLayer* screen = owner_->ownerLayer();
  screen->enableAnimatedItemsIn(screen, false);
  // The keypad state is not saved, because close always switches it back on.
  screen->setKeypadEnabled(false);
  // 2-4.
  DialogFrame frame(this, true);
  cancel_ = frame.addButton(this, ccMenuSel(&DialogRemoveUser::onCancelButton), DialogButtonPlace::kRight);
  CCLabelTTF* cancelLabel = frame.addButtonLabel("ctrl_caps_cancel", DialogButtonPlace::kRight);
  ok_ = frame.addButton(this, ccMenuSel(&DialogRemoveUser::onOkButton), DialogButtonPlace::kLeft);
  okLabel_ = frame.addButtonLabel("ctrl_caps_ok", DialogButtonPlace::kLeft);
  frame.addLabel("profile_tit", 90, 0, 390, 3);
  message_ = frame.addLabel("profile_remove_txt", 63, 0, 126, 3);
  frame.stretchBackgroundTo(message_);
  // 5. The last profile cannot go: a warning with one centred button.
  if (lastProfile_) {
    // Only the button is hidden, so visibleOr keeps the keyboard highlight off it.
    ok_->setVisible(false);
    if (okLabel_) okLabel_->setVisible(false);
    // The cancel button moves to the window centre.
    cancel_->setPositionX(frame.width / 2);
    if (cancelLabel) {
      cancelLabel->setString(Localization::instance()->getString("ctrl_caps_ok").c_str());
      cancelLabel->setPositionX(frame.width / 2);
    }
    if (message_) {
      message_->setString(Localization::instance()->getString("profile_remove_warn_txt").c_str());
      const float backgroundWidth = frame.background ? frame.background->getContentSize().width : 0;
      // Wraps the longer warning at 0.8 of the background's width; without a background the width
      // is 0.
      message_->setDimensions(CCSize(0.8f * backgroundWidth, 0));
    }
  }
  // 6.
  highlight_.setButtons(ok_, cancel_);
  // Example: for the last profile ok_ is hidden, so cancel_ starts highlighted.
  highlight_.highlight(ok_->isVisible() ? ok_ : cancel_);
}

void DialogRemoveUser::onOkButton(CCObject*) {
  // The plate goes before the click and the close, so the owner sees the removal first.
  owner_->removeSelectedPlate();
  playClick();
  close();
}

void DialogRemoveUser::onCancelButton(CCObject*) {
  playClick();
  close();
}

void DialogRemoveUser::close() {
  // Keys come back on before finishDialog restores the rest and removes the dialog.
  owner_->ownerLayer()->setKeypadEnabled(true);
  finishDialog(this, owner_, owner_->ownerLayer());
}

void DialogRemoveUser::keyBackClicked() { onCancelButton(nullptr); }

void DialogRemoveUser::keyAction(int32_t code) {
  traceDialogKey(code);
  highlight_.keyAction(code);
}

void DialogRemoveUser::keyDown(int32_t code) { keyDownToKeyAction(this, code); }
