/*
 * Keeps one handler per trigger Type for one body and routes each trigger offered by checkRunner
 * to it. A trigger counts as inside when the body's node of the trigger's node name lies in its
 * area. Leaving deactivates the Type's handler and drops the trigger from activeTriggers_.
 * Entering needs the move and ragdoll requirements; it lists the trigger and activates the handler
 * only if the trigger admits the body's AI. tick forwards every frame to every handler, and
 * followMatchingAITriggers lets AI triggers with matching keys make a body follow.
 */
#include "module/game/world/triggers/trigger_dispatcher.h"

#include <algorithm>
#include <array>

#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/triggers_ai.h"
#include "module/game/world/triggers/triggers_birth.h"
#include "module/game/world/triggers/triggers_catching.h"
#include "module/game/world/triggers/triggers_control.h"
#include "module/game/world/triggers/triggers_cpoint.h"
#include "module/game/world/triggers/triggers_help.h"
#include "module/game/world/triggers/triggers_model.h"
#include "module/game/world/triggers/triggers_none.h"
#include "module/game/world/triggers/triggers_reaction.h"
#include "module/game/world/triggers/triggers_tween.h"
#include "module/game/world/triggers/triggers_zoom.h"

namespace {

// Pairs a trigger Type with the factory that builds its handler for a dispatcher.
struct HandlerKind {
  int32_t type;
  std::unique_ptr<TriggerCheck> (*make)(TriggerDispatcher*);
};

template <class Handler>
std::unique_ptr<TriggerCheck> make(TriggerDispatcher* dispatcher) {
  return std::make_unique<Handler>(dispatcher);
}

// The handlers, in the order they are made and deleted. Types 4, 7, 8, 9
// and 14 have none.
constexpr std::array<HandlerKind, 11> kHandlers = {{
    {kTriggerAI, make<TriggersAI>},
    {kTriggerZoom, make<TriggersZOOM>},
    {kTriggerCatching, make<TriggersCATCHING>},
    {kTriggerCPoint, make<TriggersCPOINT>},
    {kTriggerHelp, make<TriggersHELP>},
    {kTriggerNone, make<TriggersNone>},
    {kTriggerModel, make<TriggersMODEL>},
    {kTriggerBirth, make<TriggersBIRTH>},
    {kTriggerControl, make<TriggersCONTROL>},
    {kTriggerReaction, make<TriggersREACTION>},
    {kTriggerTween, make<TriggersTWEEN>},
}};

}  // namespace

TriggerDispatcher::TriggerDispatcher(ModelHuman* body)
    : body_(body), comNode_(body->body() ? body->body()->comNode() : nullptr) {
  // handlers_ is keyed by Type, so a Type absent from kHandlers has no handler, and handler
  // returns null for it.
  for (const HandlerKind& kind : kHandlers) handlers_[kind.type] = kind.make(this);
}

TriggerDispatcher::~TriggerDispatcher() {
  // Handlers are destroyed one by one in kHandlers order before the map itself goes away.
  for (const HandlerKind& kind : kHandlers) handlers_[kind.type].reset();
}

TriggerCheck* TriggerDispatcher::handler(int32_t type) const {
  const auto found = handlers_.find(type);
  return found == handlers_.end() ? nullptr : found->second.get();
}

TriggersBIRTH* TriggerDispatcher::getBirthHandler() const {
  return static_cast<TriggersBIRTH*>(handler(kTriggerBirth));
}

TriggersCATCHING* TriggerDispatcher::getCatchingHandler() const {
  return static_cast<TriggersCATCHING*>(handler(kTriggerCatching));
}

void TriggerDispatcher::checkRunner(TriggerRunner* trigger) {
  // A listed trigger is one this body entered, including one whose AI filter refused the body.
  const auto listed = std::find(activeTriggers_.begin(), activeTriggers_.end(), trigger);
  const ModelNode* node = body_->findNode(trigger->nodeName());
  // A body without the trigger's node counts as outside, so it leaves a trigger it was listed in.
  const bool inside = node && trigger->containsPoint(node->position(), false);
  if (!inside) {
    if (listed != activeTriggers_.end()) dispatchLeave(trigger, size_t(listed - activeTriggers_.begin()));
    return;
  }
  // A trigger already listed is not entered again while the body stays inside. Once requirements
  // fail at entry, the trigger is retried on the next offer.
  if (listed == activeTriggers_.end() && requirementsMet(trigger)) dispatchEnter(trigger);
}

bool TriggerDispatcher::requirementsMet(TriggerRunner* trigger) const {
  const MoveController* controller = body_->moveController();
  // Entry needs a move controller whose current move the trigger accepts, and a body that is not a
  // ragdoll.
  return controller && trigger->requiresAnimation(controller->currentMoveName()) && !body_->isRagdoll();
}

void TriggerDispatcher::dispatchEnter(TriggerRunner* trigger) {
  // Listing before the AI filter lets a refused body still leave through dispatchLeave. A refused
  // trigger neither activates the handler nor notifies the controller.
  activeTriggers_.push_back(trigger);
  if (!trigger->admitsBody(body_->participant()->ai)) return;
  if (TriggerCheck* check = handler(trigger->getType())) check->activate(trigger);
  body_->notifyControllerOfTrigger(trigger);
}

void TriggerDispatcher::dispatchLeave(TriggerRunner* trigger, size_t index) {
  // Deactivates the Type's handler even when the entry was refused and activate never ran, so
  // deactivate must cope with no current trigger.
  if (TriggerCheck* check = handler(trigger->getType())) check->deactivate();
  activeTriggers_.erase(activeTriggers_.begin() + std::ptrdiff_t(index));
  // The body's pending transition for this trigger is played once the trigger is off the active
  // list.
  body_->playPendingTransition(trigger);
}

void TriggerDispatcher::tick() {
  for (const auto& [type, check] : handlers_) check->tick();
}

void followMatchingAITriggers(const std::vector<TriggerRunner*>& triggers, const KeyCombination& keys, Model* body) {
  for (TriggerRunner* trigger : triggers) {
    // Only AI-Type triggers are followed. The cast relies on that Type meaning a TriggerRunnerAI.
    if (trigger->getType() != kTriggerAI) continue;
    auto* ai = static_cast<TriggerRunnerAI*>(trigger);
    if (ai->matchesKeys(keys)) ai->followActive(body);
  }
}
