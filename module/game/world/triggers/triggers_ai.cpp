/*
 * On entry, an AI trigger not in follow mode sets its variables on the body; a following one calls
 * activeModel only when findFollower fails.
 */
#include "module/game/world/triggers/triggers_ai.h"

#include "module/game/world/triggers/trigger_runner_ai.h"

void TriggersAI::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  auto* ai = static_cast<TriggerRunnerAI*>(trigger);
  if (!ai->follow())
    ai->setVariables(body());
  else if (!ai->findFollower(body()))
    ai->activeModel(body());
}
