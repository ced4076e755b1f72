// Which trigger areas let a human body take a move transition that names
// a trigger: an area of that name, a catching area only while the body is
// catching, a trick area only while its trick is available to a body that
// does tricks. The move selection asks the body's owner, which asks here.
#pragma once

class HumanMoveOwner;
class MoveTransition;
class TriggerRunner;
class TriggerRunnerTrick;

// The trigger's name equals the transition's trigger name and its kind
// lets the body take it now.
bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition, HumanMoveOwner& human);

// Whether a trick area keeps the transition from matching the area by
// name: it does not only when the body's participant does tricks and the
// trick is available. On the way, a trick the body's participant would do
// but that is not available becomes the body's pending trick trigger.
bool trickTriggerBlocks(TriggerRunnerTrick& trigger, const MoveTransition& transition, HumanMoveOwner& human);
