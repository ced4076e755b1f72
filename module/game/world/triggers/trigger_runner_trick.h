// A trick area (type 7): a body whose participant does tricks may take the
// transitions named after it while the trick is available. Stand-in until
// the trigger kinds are built: its flags are set by hand and its trick
// event is only counted.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerTrick : public TriggerRunner {
 public:
  TriggerRunnerTrick(const std::string& name, double x, double y, double width, double height)
      : TriggerRunner(name, kTriggerTrick, x, y, width, height) {}

  // Set at construction when the trick is available to the player.
  bool isAvailable() const { return available; }
  // Armed: the trick may be completed.
  bool isOpen() const { return open; }
  // Posts the trick event (id, item, score).
  void queueTrickEvent() { ++queuedTrickEvents; }

  // ---- stand-in only ----
  bool available = false;
  bool open = false;
  int32_t queuedTrickEvents = 0;
};
