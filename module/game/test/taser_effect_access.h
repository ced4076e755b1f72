// What tests read of TaserEffect beyond its public face.
#pragma once

#include "module/game/body/human/taser_effect.h"

struct TaserEffectTestAccess {
  static bool isInert(const TaserEffect& self) { return self.inert_; }
  static bool isCharging(const TaserEffect& self) { return self.charging_; }
};
