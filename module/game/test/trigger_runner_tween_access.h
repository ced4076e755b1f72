// What tests read of TriggerRunnerTween beyond its public face.
#pragma once

#include "module/game/world/triggers/trigger_runner_tween.h"

struct TriggerRunnerTweenTestAccess {
  static bool isTweened(const TriggerRunnerTween& self) { return self.tweened_; }
};
