/*
 * Decides whether a trigger area lets a human body take a move transition that names a trigger. A
 * catching area needs the body to be catching, and a trick area must not block it. The trigger's
 * name must then equal the transition's trigger name.
 */
#include "module/game/world/triggers/trigger_admission.h"

#include "module/game/body/moves/human_move_owner.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition, HumanMoveOwner& human) {
  switch (trigger.getType()) {
    case kTriggerCatching:
      if (!human.isCatching()) return false;
      break;
    case kTriggerTrick:
      // The cast relies on Type kTriggerTrick meaning a TriggerRunnerTrick. A blocking trick area
      // refuses before the names are compared.
      if (trickTriggerBlocks(static_cast<TriggerRunnerTrick&>(trigger), transition, human)) return false;
      break;
    default:
      break;
  }
  return trigger.name() == transition.triggerName();
}

bool trickTriggerBlocks(TriggerRunnerTrick& trigger, const MoveTransition& transition, HumanMoveOwner& human) {
  const bool doesTricks = human.doesTricks();
  // Only an unavailable trick of the transition's own name, met by a body that does tricks, is
  // recorded as pending.
  if (doesTricks && !trigger.isAvailable() && trigger.name() == transition.triggerName())
    human.setPendingTrickTrigger(&trigger);
  return !(doesTricks && trigger.isAvailable());
}
