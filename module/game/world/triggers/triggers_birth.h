// Type 11: a body entering a birth trigger arms the birth handlers of the
// bodies its participant names in Respawns (those that allow the
// trigger's spawn name); each armed handler counts its own body's frames
// and respawns it after the trigger's Time (times the time factor). A
// body that enters the birth trigger it waits for gives that respawn up.
#pragma once

#include <cstdint>

#include "module/game/world/triggers/trigger_check.h"

class TriggerRunnerBirth;

class TriggersBIRTH : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void tick() override;
  void activate(TriggerRunner* trigger) override;
  // Waits for the trigger from now; a body not in the world comes into it
  // at once, started and in play.
  void arm(TriggerRunnerBirth* trigger);

  TriggerRunnerBirth* runner() const { return runner_; }
  int32_t counter() const { return counter_; }

 private:
  friend struct TriggersBIRTHTestAccess;
  void disarm();

  TriggerRunnerBirth* runner_ = nullptr;
  bool armed_ = false;
  int32_t counter_ = 0;
};
