// What tests read of DialogEndGame beyond its public face.
#pragma once

#include "module/game/screens/dialogs/dialog_end_game.h"

struct DialogEndGameTestAccess {
  static scene2d::CCMenuItem* highlighted(const DialogEndGame& self) { return self.highlight_.current(); }
  static bool isQuit(const DialogEndGame& self) { return self.quit_; }
};
