// Type 10: the set's animated level objects take the trigger's move.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersMODEL : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
};
