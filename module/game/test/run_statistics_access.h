// What tests read of RunStatistics beyond its public face.
#pragma once

#include "module/game/world/stats/run_statistics.h"

struct RunStatisticsTestAccess {
  static float getDistance(const RunStatistics& self) { return self.distance_; }
};
