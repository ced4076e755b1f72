/*
 * Builds and runs the lock or coming-soon message box. open lays out the frame, the close button
 * and, when the item has a price, a pay button, then one row per line: the text, a star and, when
 * paying, an "or" and a coin price. Pay spends the price and unlocks the item in one change set,
 * or turns the panel into a not-enough-coins note. Close and back hand the dialog and its owner to
 * finishDialog. Only the last row's widgets are kept in members, and showNotEnoughCoins needs the
 * frame that open builds.
 */
#include "module/game/screens/dialogs/modal_dialog.h"

#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/dialog_protocol.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"
#include "module/game/services/catalogue/game_object.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// A null label is skipped, so callers can pass whatever addLabel or screenLabel gave without
// checking it.
void setText(CCLabelTTF* label, const std::string& text) {
  if (label) label->setString(text.c_str());
}

}  // namespace

ModalDialog::ModalDialog(ModalDialogCallback* owner) : owner_(owner) { init(); }

ModalDialog::ModalDialog(ModalDialogCallback* owner, std::vector<Line> lines, std::string title,
                         const GameObject* item)
    : owner_(owner), titleText_(std::move(title)), lines_(std::move(lines)), item_(item) {
  init();
}

ModalDialog::~ModalDialog() { delete frame_; }

// A null item, as in the coming-soon form, or an item with a zero unlock price never offers
// payment.
bool ModalDialog::paying() const { return item_ && item_->getUnlockPrice() != 0; }

void ModalDialog::open() { buildLayout(); }

void ModalDialog::buildLayout() {
  startDialog(this);
  frame_ = new DialogFrame(this, false);
  DialogFrame& f = *frame_;
  // Close starts as the single, centred button; when paying, it moves right to leave the left
  // place to pay.
  close_ = f.addButton(this, ccMenuSel(&ModalDialog::onCloseButton), DialogButtonPlace::kSingle);
  close_->setUserObject(f.addButtonLabel("ctrl_close", DialogButtonPlace::kSingle));
  const bool pay = paying();
  if (pay) {
    f.moveButton(close_, DialogButtonPlace::kRight);
    pay_ = f.addButton(this, ccMenuSel(&ModalDialog::onPayButton), DialogButtonPlace::kLeft);
    pay_->setUserObject(f.addButtonLabel("ctrl_pay", DialogButtonPlace::kLeft));
  }
  // Title and subtitle get their coming-soon texts first; the lock form below overwrites both.
  title_ = f.addLabel("msg_message", 90, 0, 390, 3);
  subtitle_ = f.addLabel("msg_soon", 63, 0, 126, 3);
  setColor(subtitle_, palette::kGreyTeal);

  // With no lines the dialog keeps the coming-soon layout.
  if (!lines_.empty()) {
    setText(title_, titleText_);
    setText(subtitle_, Localization::instance()->getString("unlock_location_txt"));
    setColor(subtitle_, palette::kWhite);
    // With a price the subtitle sits higher, at 250 instead of 200, leaving room for the price row
    // under each line.
    if (subtitle_) subtitle_->setPosition(f.at(0, pay ? 250 : 200));
    // Every row shows the same price string, e.g. a price of 300 gives "300 ".
    const std::string price = std::to_string(pay ? item_->getUnlockPrice() : 0) + " ";
    for (size_t i = 0; i < lines_.size(); ++i) {
      const float step = 90.0f * float(i);
      // Rows step down by 90 units: with pay the first line is at 140 and its price at -70, and
      // the second line at 50 with its price at -160; without pay, lines start at 40.
      const float y0 = (pay ? 140.0f : 40.0f) - step;
      // Each row overwrites these members, so only the last row's widgets stay reachable for
      // showNotEnoughCoins.
      lastLine_ = screenLabel(lines_[i].second, 55);
      if (lastLine_) {
        lastLine_->setPosition(f.at(36, y0));
        lastLine_->setScale(1.0f / f.scale);
        f.container->addChildZ(lastLine_, 3);
      }
      lastStar_ = screenFrameSprite(f.picture("white_star"));
      if (lastStar_) {
        // The star sits left of centre by half the line's width, truncated to a whole unit, e.g. a
        // 151-wide line puts it at -75.
        lastStar_->setPosition(f.at(-float(int(widthOf(lastLine_) / 2)), y0));
        f.container->addChildZ(lastStar_, 2);
      }
      if (!pay) continue;
      lastOr_ = f.addLabel("pre_caps_or", 60, 0, 40 - step, 3);
      setColor(lastOr_, palette::kCream);
      lastPrice_ = screenLabel(price, 85);
      if (lastPrice_) {
        lastPrice_->setPosition(f.at(36, -70 - step));
        lastPrice_->setScale(1.0f / f.scale);
        f.container->addChildZ(lastPrice_, 3);
      }
      lastCoin_ = screenFrameSprite(f.picture("InfoPlate_money_btn"));
      if (lastCoin_) {
        lastCoin_->setPosition(f.at(-float(int(widthOf(lastPrice_) / 2)), -70 - step));
        f.container->addChildZ(lastCoin_, 2);
      }
    }
  }
  highlight_.setButtons(pay_, close_);
  // In the free form pay is null, so the highlight starts on close.
  highlight_.highlight(pay_ && pay_->isVisible() ? pay_ : close_);
}

void ModalDialog::onPayButton(CCObject*) {
  playClick();
  UserRecord* record = UserRecord::current();
  // Without an active profile or an item, pay does nothing and the dialog stays open.
  if (!record || !item_) return;
  const int32_t price = item_->getUnlockPrice();
  // The difference is computed in 64 bits, and coins equal to the price are enough.
  if (int64_t(record->getCoins()) - price < 0) {
    showNotEnoughCoins();
    return;
  }
  {
    // Spending and unlocking land in the file together.
    UserRecord::ChangeSet change(record);
    record->addCoins(-price);
    if (item_->isLocation()) record->unlockLocation(item_->getName());
    else if (item_->isTrack()) record->unlockTrack(item_->getName());
  }
  finishDialog(this, owner_);
}

void ModalDialog::showNotEnoughCoins() {
  // Depends on open having run, since the frame is built there.
  DialogFrame& f = *frame_;
  hide(lastLine_);
  hide(lastStar_);
  hide(lastOr_);
  hide(subtitle_);
  setText(title_, Localization::instance()->getString("store_need1_txt"));
  CCLabelTTF* need = screenLabel(Localization::instance()->getString("store_need2_txt"), 58);
  const float a = widthOf(need), b = widthOf(lastPrice_);
  // The text, coin and price row is centred with 100 units for the coin and gaps, e.g. widths 200
  // and 80 give left -190, the coin at 10 and the price at 86.
  const float left = -(a + b + 100) / 2;
  if (need) {
    need->setColor(palette::kWhite);
    need->setAnchorPoint(CCPoint(0, 0.5f));
    need->setScale(1.0f / f.scale);
    need->setPosition(f.at(left, 86));
    f.container->addChildZ(need, 2);
  }
  if (lastCoin_) {
    lastCoin_->setPosition(f.at(left + a, 86));
    lastCoin_->setAnchorPoint(CCPoint(0, 0.5f));
  }
  if (lastPrice_) {
    lastPrice_->setPosition(f.at(left + a + 76, 86));
    lastPrice_->setAnchorPoint(CCPoint(0, 0.5f));
    lastPrice_->setScale(0.76f / f.scale);
  }
  // Close becomes the only button, so it moves to the middle, and its label (the user object)
  // moves with it.
  close_->setPositionX(f.at(0, 0).x);
  if (auto* label = dynamic_cast<CCNode*>(close_->getUserObject())) label->setPositionX(f.at(0, 0).x);
  // The highlight leaves the pay button first: taking it away shows the
  // button's normal picture, which hiding the button then takes too.
  highlight_.highlight(close_);
  if (pay_) {
    pay_->setVisible(false);
    hide(dynamic_cast<CCNode*>(pay_->getUserObject()));
  }
}

void ModalDialog::onCloseButton(CCObject*) {
  playClick();
  finishDialog(this, owner_);
}

// Back works like the close button.
void ModalDialog::keyBackClicked() { onCloseButton(nullptr); }

void ModalDialog::keyAction(int32_t code) {
  traceDialogKey(code);
  // Arrow and other keys move the highlight between pay and close.
  highlight_.keyAction(code);
}

void ModalDialog::keyDown(int32_t code) { keyDownToKeyAction(this, code); }
