// What tests read of DetectorPair beyond its public face.
#pragma once

#include "module/game/body/detector_pair.h"

struct DetectorPairTestAccess {
  static const std::vector<QuadRunner*>& verticalContacts(const DetectorPair& self) { return self.verticalContacts_; }
  static const std::vector<QuadRunner*>& horizontalContacts(const DetectorPair& self) { return self.horizontalContacts_; }
};
