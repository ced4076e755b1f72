// Type 15: the tween trigger's motion starts (once per run), then the
// common activation.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersTWEEN : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
};
