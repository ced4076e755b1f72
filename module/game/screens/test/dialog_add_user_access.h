// What tests read of DialogAddUser beyond its public face.
#pragma once

#include "module/game/screens/dialogs/dialog_add_user.h"

struct DialogAddUserTestAccess {
  static scene2d::CCTextFieldTTF* textField(const DialogAddUser& self) { return self.field_; }
  static scene2d::CCLabelTTF* cursor(const DialogAddUser& self) { return self.cursor_; }
  static scene2d::CCLayer* container(const DialogAddUser& self) { return self.container_; }
};
