// Type 0: the trigger's set effects fire (once per run) from the body's
// tracked node.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersNone : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
};
