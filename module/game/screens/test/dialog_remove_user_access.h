// What tests read of DialogRemoveUser beyond its public face.
#pragma once

#include "module/game/screens/dialogs/dialog_remove_user.h"

// Reads DialogRemoveUser's private buttons, label and highlight for tests. highlighted returns
// whatever the highlight helper reports as current at the moment of the call.
struct DialogRemoveUserTestAccess {
  static scene2d::CCMenuItem* highlighted(const DialogRemoveUser& self) { return self.highlight_.current(); }
  static scene2d::CCMenuItem* okButton(const DialogRemoveUser& self) { return self.ok_; }
  static scene2d::CCMenuItem* cancelButton(const DialogRemoveUser& self) { return self.cancel_; }
  static scene2d::CCLabelTTF* message(const DialogRemoveUser& self) { return self.message_; }
};
