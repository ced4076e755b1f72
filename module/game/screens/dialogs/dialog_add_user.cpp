/*
 * The name dialog borrows the owner screen, turning off its animated items and its keypad and
 * keeping the keypad state. It builds a DialogFrame with its own background, a text field whose
 * inserts onInsertText filters, and a blinking cursor that update keeps at the text's right edge.
 * Create cleans the typed name and checks it with the owner; a refusal runs a fade message that
 * blocks input until onErrorShown. Cancel, the back key and a successful create all leave through
 * onCancelButton, which restores the owner.
 */
#include "module/game/screens/dialogs/dialog_add_user.h"

#include <algorithm>
#include <cstdint>

#include "module/framework/actions/cc_call_func.h"
#include "module/framework/actions/cc_fade_in.h"
#include "module/framework/actions/cc_fade_out.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/input/cc_ime_dispatcher.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/text/cc_text_field_ttf.h"
#include "module/game/screens/dialogs/dialog_frame.h"
#include "module/game/screens/dialogs/dialog_protocol.h"
#include "module/game/screens/dialogs/profile_dialog_owner.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"

using namespace scene2d;

namespace {

// Counted in UTF-8 characters by utf8Length, not in bytes.
constexpr int32_t kMaxNameLength = 13;
// Fade-in and fade-out seconds of the error message, 4 s together.
constexpr float kErrorIn = 1.2f, kErrorOut = 2.8f;

// Counts every byte that is not a continuation byte (10xxxxxx), which is one per code point:
// "\xc3\x9cx" gives 2.
int32_t utf8Length(const std::string& text) {
  return int32_t(std::count_if(text.begin(), text.end(), [](char byte) { return (uint8_t(byte) & 0xC0) != 0x80; }));
}

}  // namespace

DialogAddUser::DialogAddUser(ProfileDialogOwner* owner) : owner_(owner) { init(); }

DialogAddUser::~DialogAddUser() = default;

void DialogAddUser::open() { buildLayout(); }

void DialogAddUser::buildLayout() {
  // 1.
  startDialog(this);
  CCLayer* screen = owner_->ownerLayer();
  screen->enableAnimatedItemsIn(screen, false);
  // Saved so that onCancelButton gives the owner back the keypad state it had, not always true.
  savedOwnerKeypad_ = screen->isKeypadEnabled();
  screen->setKeypadEnabled(false);
  // 2.
  DialogFrame frame(this, true, "Graphics/GUI/UsersProfile_AddUserDialog.png");
  container_ = frame.container;
  width_ = frame.width;
  height_ = frame.height;
  scale_ = frame.scale;
  suffix_ = frame.suffix;
  // 3-5.
  cancel_ = frame.addButton(this, ccMenuSel(&DialogAddUser::onCancelButton), DialogButtonPlace::kRight);
  // These buttons sit at y -160 instead of the frame's -320 places, with their labels placed by
  // hand to match.
  cancel_->setPosition(frame.at(330, -160));
  cancel_->setScale(0.75f);
  frame.addLabel("ctrl_caps_cancel", 67, 336, -162, 3);
  create_ = frame.addButton(this, ccMenuSel(&DialogAddUser::validateName), DialogButtonPlace::kLeft);
  create_->setPosition(frame.at(-330, -160));
  create_->setScale(0.75f);
  createLabel_ = frame.addLabel("ctrl_caps_create", 58, -320, -162, 2);
  title_ = frame.addLabel("profile_add_tit", 80, 0, 220, 3);
  // 6. The field takes the typed text from now on.
  field_ = CCTextFieldTTF::textFieldWithPlaceHolder("", kScreenFont, 73);
  if (field_) {
    field_->setDelegate(this);
    field_->setPosition(frame.at(0, 26));
    // Divides out the graphics scale part of the container's scale so the text keeps its font
    // size.
    field_->setScale(1 / scale_);
    container_->addChildZ(field_, 3);
  }
  // 7. The blinking cursor.
  if ((cursor_ = screenLabel("|", 80))) {
    cursor_->setColor(palette::kWhite);
    cursor_->setPosition(frame.at(0, 26));
    cursor_->setScale(1 / scale_);
    container_->addChildZ(cursor_, 10);
    cursor_->runAction(CCRepeatForever::create(CCSequence::create(CCFadeIn::create(0.5f), CCFadeOut::create(0.5f), nullptr)));
  }
  // The field is centred, so its right edge lies half its width right of centre, and update adds
  // that half width each frame. Example: width 2048 and scale 2 give a base of 1024 - 12.5 =
  // 1011.5.
  cursorBaseX_ = width_ / 2 - 25 / scale_;
  // 8.
  setKeypadEnabled(true);
  highlight_.setButtons(create_, cancel_);
  highlight_.highlight(create_);
  schedule(&DialogAddUser::update);
}

void DialogAddUser::update(float) {
  if (cursor_ && field_) cursor_->setPositionX(cursorBaseX_ + field_->getContentSize().width / 2);
}

// Example: with 13 characters already typed, inserting "a" makes 14 and is refused. The blank test
// only looks at an insert that is exactly one blank, so a pasted "a b" passes here, and cleanName
// removes the space at create.
bool DialogAddUser::acceptsInsertion(const std::string& current, const std::string& inserted) {
  const std::string candidate = current + inserted;
  int32_t count = utf8Length(candidate);
  ccLog("Utf8 len - %d", count);
  // A candidate with no lead bytes (only continuation bytes) counts its raw bytes instead.
  if (count < 1) {
    count = int32_t(candidate.size());
    ccLog("len - %d", count);
  }
  const bool blank = inserted.empty() || inserted == " " || inserted == "\t" || inserted == "\n" || inserted == "\r";
  if (count <= kMaxNameLength && !blank) {
    ccLog("char accepted");
    return true;
  }
  ccLog("Text - %s", inserted.c_str());
  return false;
}

bool DialogAddUser::onInsertText(CCTextFieldTTF* field, const char* text, int32_t length) {
  // A null text or a non-positive length becomes an empty insert, and acceptsInsertion refuses
  // that.
  const std::string inserted = text && length > 0 ? std::string(text, size_t(length)) : std::string();
  // The delegate's true means refuse, hence the negation.
  return !acceptsInsertion(field->getString(), inserted);
}

std::string DialogAddUser::cleanName(const std::string& typed) {
  // The name goes into the index and its record, into log lines and onto
  // the plates: no blank and no control character stays in it (a line
  // feed or an escape sequence in a log line, a name that shows as
  // nothing, two names that look the same). The C1 controls come as two
  // UTF-8 bytes, 0xC2 then 0x80-0x9F.
  std::string name;
  for (size_t i = 0; i < typed.size(); ++i) {
    const auto byte = uint8_t(typed[i]);
    if (byte <= 0x20 || byte == 0x7F) continue;
    // A lone 0xC2 as the last byte fails the i + 1 test and is kept as it is.
    if (byte == 0xC2 && i + 1 < typed.size() && uint8_t(typed[i + 1]) >= 0x80 && uint8_t(typed[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    name += typed[i];
  }
  return name;
}

void DialogAddUser::validateName(CCObject*) {
  // The cleaned name, not the raw field text, is what is checked and passed to addPlate.
  const std::string name = cleanName(field_ ? field_->getString() : "");
  if (name.empty()) return showError(Localization::instance()->getString("profile_error1"));
  if (owner_->showsProfile(name)) return showError(Localization::instance()->getString("profile_error2"));
  owner_->addPlate(name);
  // Success closes through the cancel path, so it also plays the click and restores the owner.
  onCancelButton(nullptr);
}

// While the message shows, the field is emptied, the cursor is hidden, the dialog's animated items
// are off and the IME has no active delegate, so nothing can be typed or pressed.
void DialogAddUser::showError(const std::string& text) {
  if (cursor_) cursor_->setVisible(false);
  if (field_) field_->setString("");
  enableAnimatedItemsIn(this, false);
  CCIMEDispatcher::shared()->clearActiveDelegate();
  CCLabelTTF* message = screenLabel(text, 45);
  // Without a label there is no fade to wait for, so input is restored at once.
  if (!message) return onErrorShown();
  message->setColor(palette::kWhite);
  message->setPosition(CCPoint(width_ / 2, height_ / 2 + 20 / scale_));
  message->setScale(1 / scale_);
  container_->addChildZ(message, 10);
  // Stored as the container's user object so onErrorShown can find the label and remove it.
  container_->setUserObject(message);
  message->runAction(CCSequence::create(CCFadeIn::create(kErrorIn), CCFadeOut::create(kErrorOut),
                                        CCCallFunc::create(this, &DialogAddUser::onErrorShown), nullptr));
}

// Undoes showError in reverse, then selects the highlighted button again.
void DialogAddUser::onErrorShown() {
  if (auto* message = dynamic_cast<CCNode*>(container_->getUserObject())) {
    container_->setUserObject(nullptr);
    message->removeFromParentCleanup(true);
  }
  if (field_) CCIMEDispatcher::shared()->setActiveDelegate(field_);
  enableAnimatedItemsIn(this, true);
  if (cursor_) cursor_->setVisible(true);
  if (CCMenuItem* button = highlight_.current()) button->selected();
}

void DialogAddUser::onCancelButton(CCObject*) {
  playClick();
  owner_->ownerLayer()->setKeypadEnabled(savedOwnerKeypad_);
  // finishDialog then re-enables the owner's controls and animated items and removes this dialog,
  // which releases it.
  finishDialog(this, owner_, owner_->ownerLayer());
}

void DialogAddUser::keyBackClicked() { onCancelButton(nullptr); }

void DialogAddUser::keyAction(int32_t code) {
  traceDialogKey(code);
  highlight_.keyAction(code);
}

// Goes through keyDownToKeyAction, which leads to keyAction and the highlight.
void DialogAddUser::keyDown(int32_t code) { keyDownToKeyAction(this, code); }
