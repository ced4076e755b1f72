// What tests read of MoveInterval beyond its public face.
#pragma once

#include "module/game/body/moves/move_interval.h"

struct MoveIntervalTestAccess {
  static bool conditionlessPlatformBound(const MoveInterval& self) { return self.conditionlessPlatformBound_; }
};
