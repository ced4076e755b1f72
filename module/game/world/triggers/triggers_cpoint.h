// Type 5: a checkpoint ends the run by its SubType: a restart (1), the
// finish for a participant with Victory (2; the body's keys go off and it
// plays the checkpoint's End move, or its Start move when its run's end
// is already recorded) or a loss for a participant with Lose (3; the Start
// move plays).
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggerRunnerCPoint;

class TriggersCPOINT : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
  // SubType 2.
  void finish(TriggerRunnerCPoint* trigger);
};
