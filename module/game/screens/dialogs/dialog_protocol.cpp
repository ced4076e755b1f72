/*
 * Gives every modal dialog the same start (autorelease, touches and keys on) and the same end
 * (owner restored, then removal).
 */
#include "module/game/screens/dialogs/dialog_protocol.h"

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"

void startDialog(scene2d::CCLayer* dialog) {
  dialog->autorelease();
  dialog->setTouchEnabled(true);
  dialog->setKeypadEnabled(true);
}

void finishDialog(scene2d::CCLayer* dialog, ModalDialogCallback* owner, scene2d::CCLayer* animatedOwner) {
  // The owner comes back before the removal, because removal with clean-up can release the dialog.
  if (owner) owner->setControlsEnabled(true);
  if (animatedOwner) animatedOwner->enableAnimatedItemsIn(animatedOwner, true);
  dialog->removeFromParentCleanup(true);
}
