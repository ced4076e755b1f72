// Type 2, the player's only: by the trigger's SubType the camera zooms
// (eased), its step limit changes, or it follows the player's body.
// Leaving, by any body, restores the default step limit.
#pragma once

#include "module/game/world/triggers/trigger_check.h"

class TriggersZOOM : public TriggerCheck {
 public:
  using TriggerCheck::TriggerCheck;
  void activate(TriggerRunner* trigger) override;
  void deactivate() override;
};
