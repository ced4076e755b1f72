#include "module/game/world/triggers/triggers_none.h"

#include "module/game/body/human/model_human.h"
#include "module/game/world/triggers/trigger_runner.h"

void TriggersNone::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  // A body without the node cannot have entered; nothing to throw from.
  if (ModelNode* node = body()->findNode(trigger->nodeName())) trigger->fire(node);
}
