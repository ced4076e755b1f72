// What tests read of TrackData beyond its public face.
#pragma once

#include "module/game/services/catalogue/track_data.h"

struct TrackDataTestAccess {
  static const std::vector<std::unique_ptr<StarCondition>>& getStarConditions(const TrackData& self) { return self.starConditions_; }
};
