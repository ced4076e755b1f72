// A control trigger (Type 12): entering switches the body's key input off,
// entering again switches it back on.
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerControl : public TriggerRunner {
 public:
  using TriggerRunner::TriggerRunner;
};
