/*
 * Activation starts the runner's tween first, then runs the common activation.
 */
#include "module/game/world/triggers/triggers_tween.h"

#include "module/game/world/triggers/trigger_runner_tween.h"

void TriggersTWEEN::activate(TriggerRunner* trigger) {
  static_cast<TriggerRunnerTween*>(trigger)->applyTween();
  TriggerCheck::activate(trigger);
}
