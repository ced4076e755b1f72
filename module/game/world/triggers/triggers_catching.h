// The catching trigger's handler (type 6). Stand-in until the trigger
// checks are built: it counts its catches.
#pragma once

#include <cstdint>

class TriggersCATCHING {
 public:
  void catchAll() { ++catches; }
  // ---- stand-in only ----
  int32_t catches = 0;
};
