// What tests read and set of TriggerRunnerReaction beyond its public face.
#pragma once

#include "module/game/world/triggers/trigger_runner_reaction.h"

struct TriggerRunnerReactionTestAccess {
  static bool hasStartsDelayed(const TriggerRunnerReaction& self) { return self.hasStartsDelayed_; }
  static MoveTransition* delayedAnimation(const TriggerRunnerReaction& self) { return self.delayedAnimation_.get(); }
  // Marks the trigger as if an occupied sibling's reaction had.
  static void setDelayedPending(TriggerRunnerReaction& self, bool pending) { self.delayedPending_ = pending; }
};
