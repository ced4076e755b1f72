// What tests read of ModelHuman beyond its public face.
#pragma once

#include "module/game/body/model_human.h"

struct ModelHumanTestAccess {
  static int32_t endCountdown(const ModelHuman& self) { return self.endCountdown_; }
  static const std::vector<CoinRunner*>& takenCoins(const ModelHuman& self) { return self.coins_; }
  static const Point3D& previousFrameShift(const ModelHuman& self) { return self.previousFrameShift_; }
};
