// What tests read of Move beyond its public face.
#pragma once

#include <cstdint>

#include "module/game/body/moves/move.h"

struct MoveTestAccess {
  // EndFrame as the library read it, before the frame count bounds it.
  static int16_t endFrame(const Move& self) { return self.endFrame_; }
};
