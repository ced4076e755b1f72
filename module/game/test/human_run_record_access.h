// What tests read of HumanRunRecord beyond its public face.
#pragma once

#include <vector>

#include "module/game/world/humans/human_run_record.h"

struct HumanRunRecordTestAccess {
  static const std::vector<CoinRunner*>& takenCoins(const HumanRunRecord& self) { return self.coins_; }
};
