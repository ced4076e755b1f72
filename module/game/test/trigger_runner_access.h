// What tests read of TriggerRunner beyond its public face.
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

// Copies or const references of TriggerRunner's private fields; the requiredMoves reference lives
// only as long as the trigger.
struct TriggerRunnerTestAccess {
  static bool isFired(const TriggerRunner& self) { return self.fired_; }
  static const std::vector<std::string>& requiredMoves(const TriggerRunner& self) { return self.requiredMoves_; }
  static int32_t soundType(const TriggerRunner& self) { return self.soundType_; }
  static int32_t aiFilter(const TriggerRunner& self) { return self.aiFilter_; }
};
