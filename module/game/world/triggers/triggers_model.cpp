/*
 * Entering a model trigger makes that trigger apply its animation.
 */
#include "module/game/world/triggers/triggers_model.h"

#include "module/game/world/triggers/trigger_runner_model.h"

void TriggersMODEL::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  static_cast<TriggerRunnerModel*>(trigger)->applyAnimation();
}
