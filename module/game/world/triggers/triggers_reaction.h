// Type 13: the reaction trigger's move, and the delayed moves its entry
// marks on occupied siblings, played at this handler's next tick.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersREACTION : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void tick() override;
  void activate(TriggerRunner* trigger) override;
};
