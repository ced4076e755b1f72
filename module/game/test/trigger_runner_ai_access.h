// What tests read of TriggerRunnerAI beyond its public face.
#pragma once

#include "module/game/world/triggers/trigger_runner_ai.h"

struct TriggerRunnerAITestAccess {
  static bool isFollowActive(const TriggerRunnerAI& self) { return self.followActive_; }
};
