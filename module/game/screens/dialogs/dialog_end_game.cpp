/*
 * Asks the DialogEndGameOwner question. It tells the owner on opening and on cancel, and on OK
 * either ends the game or asks the owner to leave the run. The frame loads its own sheet, and the
 * left OK button starts highlighted.
 */
#include "module/game/screens/dialogs/dialog_end_game.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/dialog_frame.h"
#include "module/game/screens/dialogs/dialog_protocol.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/screens/ui_sound.h"

using namespace scene2d;

DialogEndGame::DialogEndGame(DialogEndGameOwner* owner, bool quit) : owner_(owner), quit_(quit) { init(); }

void DialogEndGame::open() { buildLayout(); }

void DialogEndGame::buildLayout() {
  startDialog(this);
  // The owner is told before the frame is built, so its controls are already off when the dialog's
  // buttons appear.
  owner_->onQuestionOpened();
  DialogFrame frame(this, true);
  CCMenuItem* cancel = frame.addButton(this, ccMenuSel(&DialogEndGame::close), DialogButtonPlace::kRight);
  frame.addButtonLabel("ctrl_cancel", DialogButtonPlace::kRight);
  CCMenuItem* ok = frame.addButton(this, ccMenuSel(&DialogEndGame::onOkButton), DialogButtonPlace::kLeft);
  frame.addButtonLabel("ctrl_ok", DialogButtonPlace::kLeft);
  frame.addLabel("msg_quit_tit", 90, 0, 390, 3);
  // The message depends on quit_, and the background widens when the message is more than about
  // 1/1.2 of its width.
  frame.stretchBackgroundTo(frame.addLabel(quit_ ? "msg_quit" : "msg_pause_quit", 63, 0, 126, 3));
  highlight_.setButtons(ok, cancel);
  highlight_.highlight(ok);
}

// OK plays no click and does not remove the dialog; in the leave case the owner's scene change
// takes it away.
void DialogEndGame::onOkButton(CCObject*) {
  if (quit_)
    CCDirector::shared()->end();
  else
    owner_->onLeaveConfirmed();
}

// The owner gets its controls back before the dialog removes itself.
void DialogEndGame::close(CCObject*) {
  playClick();
  owner_->onQuestionCancelled();
  removeFromParentCleanup(true);
}

void DialogEndGame::keyBackClicked() { close(nullptr); }

void DialogEndGame::keyAction(int32_t code) {
  traceDialogKey(code);
  highlight_.keyAction(code);
}

void DialogEndGame::keyDown(int32_t code) { keyDownToKeyAction(this, code); }
