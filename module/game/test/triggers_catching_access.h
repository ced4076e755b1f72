// What tests read of TriggersCATCHING beyond its public face.
#pragma once

#include <vector>

#include "module/game/world/triggers/triggers_catching.h"

struct TriggersCatchingTestAccess {
  // The players caught since the last catchAll, in order.
  static const std::vector<ModelHuman*>& caught(const TriggersCATCHING& self) { return self.caught_; }
};
