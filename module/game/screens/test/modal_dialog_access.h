// What tests read of ModalDialog beyond its public face.
#pragma once

#include "module/game/screens/dialogs/modal_dialog.h"

// Reads ModalDialog's private buttons and labels for tests. highlighted returns whatever the
// highlight helper reports as current at the moment of the call, so it follows the highlight as it
// moves.
struct ModalDialogTestAccess {
  static scene2d::CCMenuItem* highlighted(const ModalDialog& self) { return self.highlight_.current(); }
  static scene2d::CCMenuItem* payButton(const ModalDialog& self) { return self.pay_; }
  static scene2d::CCMenuItem* closeButton(const ModalDialog& self) { return self.close_; }
  static scene2d::CCLabelTTF* titleLabel(const ModalDialog& self) { return self.title_; }
  static scene2d::CCLabelTTF* subtitleLabel(const ModalDialog& self) { return self.subtitle_; }
};
