// How a modal dialog talks back to the screen that opened it. A screen
// inherits it beside its layer; the dialog keeps a plain pointer to it and
// never retains it, since the dialog is the screen's child and goes first.
#pragma once

#include <string>

class ModalDialogCallback {
 public:
  ModalDialogCallback() = default;
  virtual ~ModalDialogCallback() = default;

  // The screen's buttons and keys on or off while a dialog is up.
  virtual void setControlsEnabled(bool enabled);
  // The dialog is gone; `result` is what it answered.
  virtual void onDialogClosed(bool result);
  // The player confirmed a purchase the coins cover.
  virtual void onPurchaseConfirmed(std::string itemId, std::string group, float price);
  // A fourth operation that no screen gives a body.
  virtual void onUnused();
};
