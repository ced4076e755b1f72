// Type 12: entering switches the body's key input off, entering again on.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersCONTROL : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  // The activate slot.
  void activate(TriggerRunner* trigger) override;
};
