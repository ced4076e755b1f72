// What tests read of ModelHuman beyond its public face.
#pragma once

#include "module/game/body/human/model_human.h"
#include "module/game/body/human/taser_effect.h"
#include "module/game/test/human_run_record_access.h"

struct ModelHumanTestAccess {
  static int32_t endCountdown(const ModelHuman& self) { return self.endCountdown_; }
  // The coins its run's side took: every body a test builds keeps a
  // HumanRunRecord.
  static const std::vector<CoinRunner*>& takenCoins(const ModelHuman& self) {
    return HumanRunRecordTestAccess::takenCoins(static_cast<const HumanRunRecord&>(self.run()));
  }
  static const Point3D& previousFrameShift(const ModelHuman& self) { return self.previousFrameShift_; }
  static const scene2d::CCRect& collisibleBounds(const ModelHuman& self) { return self.collisibleBounds_; }
  static TaserEffect& taser(const ModelHuman& self) { return *self.taser_; }
};
