/*
 * Carries out reaction triggers. react plays the Animation move for an admitted body and marks the
 * occupied sibling reaction triggers named in StartsDelayed. playDelayed plays the delayed move
 * and clears that mark. isTriggerOccupied tells whether a trigger is occupied by scanning every
 * body's active triggers in the running scene.
 */
#include "module/game/world/triggers/trigger_runner_reaction.h"

#include <algorithm>

#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/triggers/trigger_dispatcher.h"

namespace {

std::vector<std::string> split(const char* text) {
  std::vector<std::string> items;
  splitString(text, "|", items);
  return items;
}

// A transition of the attribute, none when absent or giving none.
std::unique_ptr<MoveTransition> transitionOf(const pugi::xml_attribute& attribute) {
  return attribute ? MoveTransition::fromList(split(attribute.value())) : nullptr;
}

}  // namespace

TriggerRunnerReaction::TriggerRunnerReaction(const std::string& name, int32_t type, double x, double y,
                                             double width, double height, const pugi::xml_node& element,
                                             ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      animation_(transitionOf(element.attribute("Animation"))),
      delayedAnimation_(transitionOf(element.attribute("DelayedAnimation"))),
      startsDelayed_(split(readText(element.attribute("StartsDelayed")))) {
  // An absent or empty StartsDelayed gives one empty name, so its first entry tells whether any
  // sibling is named at all.
  hasStartsDelayed_ = !startsDelayed_.front().empty();
}

TriggerRunnerReaction::~TriggerRunnerReaction() = default;

void TriggerRunnerReaction::restart() {
  TriggerRunner::restart();
  delayedPending_ = false;
}

bool TriggerRunnerReaction::startsDelayed(const std::string& name) const {
  return std::find(startsDelayed_.begin(), startsDelayed_.end(), name) != startsDelayed_.end();
}

void TriggerRunnerReaction::react(ModelHuman* body) {
  // The filter gates only the move; the sibling marking below runs for any body.
  if (admitsBody(body->participant()->ai) && animation_) body->playTransition(animation_.get());
  if (!hasStartsDelayed_ || !set_) return;
  for (TriggerRunner* sibling : set_->triggers()) {
    // Only siblings of Type 13 pass this check, which is what the static_cast below relies on.
    if (sibling->getType() != kTriggerReaction) continue;
    // A named sibling that no body stands in is not marked. For example, with StartsDelayed "A|B",
    // A occupied and B empty, only A gets delayedPending_.
    if (startsDelayed(sibling->name()) && isTriggerOccupied(sibling))
      static_cast<TriggerRunnerReaction*>(sibling)->delayedPending_ = true;
  }
}

void TriggerRunnerReaction::playDelayed(ModelHuman* body) {
  if (admitsBody(body->participant()->ai) && delayedAnimation_) body->playTransition(delayedAnimation_.get());
  // The mark is cleared even for a body the filter refuses, so it does not carry over to the next
  // tick.
  delayedPending_ = false;
}

bool isTriggerOccupied(const TriggerRunner* trigger) {
  if (!RunScene::current) return false;
  // The cost is every body in the scene times the length of each body's active list.
  for (const ModelHuman* body : RunScene::current->bodies()) {
    const std::vector<TriggerRunner*>& active = body->triggerDispatcher()->activeTriggers();
    if (std::find(active.begin(), active.end(), trigger) != active.end()) return true;
  }
  return false;
}
