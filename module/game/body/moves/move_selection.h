// The choice of the next move: of the transitions an event offers, those
// whose requirements hold for the body's situation now (what its two
// detectors and the event touch, the trigger areas it stands in, its
// facing and velocity), of those the most important, and of those one at
// random.
#pragma once

#include <cstdint>
#include <vector>

#include "module/game/body/moves/human_move_owner.h"

class BodyContact;
class Model;
class MoveTransition;
class TriggerRunner;
class TriggerRunnerTrick;
struct Point3D;

// The chosen transition or null. `horizontal` and `vertical` are the
// contacts of the body's detectors, `event` the event's own; any may be
// null, and so may the body.
MoveTransition* selectMove(const TransitionGroups& groups, const BodyContact* horizontal,
                           const BodyContact* vertical, const BodyContact* event,
                           const std::vector<TriggerRunner*>& triggers, Model* body, const Point3D& velocity);

// Whether a trick area keeps the transition from matching the area by
// name: it does not only when the body's participant does tricks and the
// trick is available. On the way, a trick the body's participant would do
// but that is not available becomes the body's pending trick trigger.
bool trickTriggerBlocks(TriggerRunnerTrick& trigger, const MoveTransition& transition, HumanMoveOwner* human);

// No contact or no values: accepted; else some value (1 and 2 exchanged
// unless the facing is 1) equals the contact runner's type code.
bool slopeListAccepts(const BodyContact* contact, const std::vector<int16_t>& slopes, int32_t direction);
