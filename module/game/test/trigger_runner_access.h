// What tests read of TriggerRunner beyond its public face.
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

struct TriggerRunnerTestAccess {
  static bool isFired(const TriggerRunner& self) { return self.fired_; }
};
