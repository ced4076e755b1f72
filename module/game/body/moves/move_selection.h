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
struct Point3D;

// The chosen transition or null. `horizontal` and `vertical` are the
// contacts of the body's detectors, `event` the event's own; any may be
// null, and so may the body. A transition that names a trigger needs one
// of `triggers` that the human owner lets it take: a body that is no human
// takes none.
MoveTransition* selectMove(const TransitionGroups& groups, const BodyContact* horizontal,
                           const BodyContact* vertical, const BodyContact* event,
                           const std::vector<TriggerRunner*>& triggers, Model* body, const Point3D& velocity);

// No contact or no values: accepted; else some value (1 and 2 exchanged
// unless the facing is 1) equals the contact runner's type code.
bool slopeListAccepts(const BodyContact* contact, const std::vector<int16_t>& slopes, int32_t direction);
