/*
 * selectMove gathers every transition from the offered groups into one candidate list. Filters are
 * applied in a fixed order: detector inside-match, trigger, slope lists, condition sets, then
 * highest priority. Each filter removes failing candidates in place and keeps the order of the
 * rest, and one survivor is then picked at random. The human owner of the body, if any, supplies
 * the trigger test and the facing.
 */
#include "module/game/body/moves/move_selection.h"

#include <algorithm>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/model.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/body_contact.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/stage/quad_runner.h"

namespace {

using Candidates = std::vector<MoveTransition*>;

// Every filter drops failing candidates in place, keeping the order of the
// rest.
template <class Keep>
void keepOnly(Candidates& candidates, Keep keep) {
  // Uses the erase-remove idiom, so the kept candidates stay in their original order.
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [&](MoveTransition* candidate) { return !keep(*candidate); }),
                   candidates.end());
}

// A body with no human owner gives 0 here. Since 0 is not 1, slopeListAccepts then exchanges
// slopes 1 and 2; the condition filter below uses 1 instead.
int32_t slopeDirection(HumanMoveOwner* human) { return human ? human->direction() : 0; }

MoveTransition* pickRandomCandidate(const Candidates& candidates) {
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates[0];
  // For example, with 3 candidates and a rand result of 7, index 7 % 3 = 1 is picked.
  return candidates[size_t(qkcrt::rand()) % candidates.size()];
}

}  // namespace

bool slopeListAccepts(const BodyContact* contact, const std::vector<int16_t>& slopes, int32_t direction) {
  if (!contact || slopes.empty()) return true;
  const int32_t code = contact->runner()->type();
  return std::any_of(slopes.begin(), slopes.end(), [&](int16_t slope) {
    int32_t value = slope;
    // For example, with a facing of -1, the slope list {1, 4} is checked as {2, 4}, so a runner of
    // type 2 is accepted.
    if (direction != 1 && (value == 1 || value == 2)) value = 3 - value;
    return value == code;
  });
}

MoveTransition* selectMove(const TransitionGroups& groups, const BodyContact* horizontal,
                           const BodyContact* vertical, const BodyContact* event,
                           const std::vector<TriggerRunner*>& triggers, Model* body, const Point3D& velocity) {
  Candidates candidates;
  for (const std::vector<MoveTransition*>* group : groups)
    if (group) candidates.insert(candidates.end(), group->begin(), group->end());
  HumanMoveOwner* human = humanMoveOwnerOf(body);

  // The inside test is applied only when there is a body with a body object to read the two
  // detectors from; otherwise this filter is skipped.
  if (!candidates.empty() && body && body->body()) {
    const Detector* detectorH = body->body()->horizontalDetector();
    const Detector* detectorV = body->body()->verticalDetector();
    keepOnly(candidates, [&](const MoveTransition& t) { return t.insideMatches(detectorH, detectorV); });
  }

  keepOnly(candidates, [&](const MoveTransition& t) {
    // A transition with no trigger name always passes. One that names a trigger fails when
    // `triggers` is empty or the body has no human owner.
    if (t.triggerName().empty()) return true;
    return human && std::any_of(triggers.begin(), triggers.end(),
                                [&](TriggerRunner* trigger) { return human->triggerLetsTake(*trigger, t); });
  });

  const int32_t slopeFacing = slopeDirection(human);
  keepOnly(candidates, [&](const MoveTransition& t) {
    return slopeListAccepts(horizontal, t.slopeH(), slopeFacing) && slopeListAccepts(vertical, t.slopeV(), slopeFacing);
  });

  const int32_t facing = human ? human->direction() : 1;
  keepOnly(candidates, [&](const MoveTransition& t) {
    // A transition made from a list has no sets: nothing to hold.
    const auto holds = [&](const ConditionSet* set, const BodyContact* contact) {
      return !set || set->evaluate(contact, facing, velocity);
    };
    return holds(t.conditionsH(), horizontal) && holds(t.conditionsV(), vertical) && holds(t.conditionsC(), event);
  });

  // Priorities are compared as uint16_t. If the list is already empty, highest stays 0, nothing is
  // kept, and the pick returns null.
  uint16_t highest = 0;
  for (const MoveTransition* t : candidates) highest = std::max(highest, uint16_t(t->priority()));
  keepOnly(candidates, [&](const MoveTransition& t) { return uint16_t(t.priority()) == highest; });

  return pickRandomCandidate(candidates);
}
