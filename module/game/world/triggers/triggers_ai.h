// Type 1: the AI trigger's combination for the body at once, or, in
// follow mode, the body remembered until it crosses the line.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersAI : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
};
