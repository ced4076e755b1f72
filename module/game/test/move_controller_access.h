// What tests read of MoveController beyond its public face.
#pragma once

#include "module/game/body/moves/move_controller.h"

struct MoveControllerTestAccess {
  static bool isListening(const MoveController& self) { return self.listening_; }
  static bool isReversed(const MoveController& self) { return self.reversed_; }
};
