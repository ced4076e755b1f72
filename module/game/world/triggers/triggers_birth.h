// The birth trigger's handler (type 11). Stand-in until the trigger checks
// are built: it keeps the runners it was armed with.
#pragma once

#include <vector>

class Runner;

class TriggersBIRTH {
 public:
  void arm(const std::vector<Runner*>& runners) { armed = runners; }
  // ---- stand-in only ----
  std::vector<Runner*> armed;
};
