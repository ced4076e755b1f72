// What tests set of MainGame beyond its public face.
#pragma once

#include "module/game/world/arbiter/main_game.h"

struct MainGameTestAccess {
  // The run's end as the arbiter would mark it, for tests of the callers,
  // which have no scene to count on.
  static void setEnded(MainGame& self, bool ended) { self.ended_ = ended; }
  static void setFinished(MainGame& self, bool finished) { self.finished_ = finished; }
};
