#include "module/game/screens/dialogs/modal_dialog_callback.h"

// The defaults do nothing: a screen overrides only what it listens to.
void ModalDialogCallback::setControlsEnabled(bool) {}
void ModalDialogCallback::onDialogClosed(bool) {}
void ModalDialogCallback::onPurchaseConfirmed(std::string, std::string, float) {}
void ModalDialogCallback::onUnused() {}
