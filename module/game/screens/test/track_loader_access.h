// What tests read of TrackLoader beyond its public face.
#pragma once

#include "module/game/screens/menus/track_loader.h"

struct TrackLoaderTestAccess {
  static bool purges(const TrackLoader& self) { return self.purge_; }
  static int32_t mode(const TrackLoader& self) { return self.mode_; }
};
