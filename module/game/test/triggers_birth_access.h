// What tests read of TriggersBIRTH beyond its public face.
#pragma once

#include "module/game/world/triggers/triggers_birth.h"

struct TriggersBIRTHTestAccess {
  static bool isArmed(const TriggersBIRTH& self) { return self.armed_; }
};
