/*
 * Activation does the common check, then the runner's reaction; each tick plays the current
 * runner's pending delayed move.
 */
#include "module/game/world/triggers/triggers_reaction.h"

#include "module/game/world/triggers/trigger_runner_reaction.h"

void TriggersREACTION::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  static_cast<TriggerRunnerReaction*>(trigger)->react(body());
}

void TriggersREACTION::tick() {
  auto* reaction = static_cast<TriggerRunnerReaction*>(current_);
  if (reaction && reaction->isDelayedPending()) reaction->playDelayed(body());
}
