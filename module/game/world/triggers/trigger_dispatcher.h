// The trigger areas one human body stands in, and one handler per trigger
// Type that carries out what the triggers do to this body. The body's
// collision step offers it every trigger whose box meets the body's; the
// dispatcher decides from the trigger's tracked node whether the body
// entered or left it, checks whether an entry counts now (the body plays
// a move the trigger accepts and is no ragdoll), lets the trigger's AI
// filter refuse the body, and passes entries, leaves and frame ticks to
// the handlers. It tells the body of entries and leaves, so that its moves
// can wait for triggers by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class KeyCombination;
class Model;
class ModelHuman;
class ModelNode;
class TriggerCheck;
class TriggerRunner;
class TriggersBIRTH;
class TriggersCATCHING;

class TriggerDispatcher {
 public:
  // No trigger listed; the body's centre of mass kept; the eleven
  // handlers made.
  explicit TriggerDispatcher(ModelHuman* body);
  // The handlers go in the order they were made.
  ~TriggerDispatcher();
  TriggerDispatcher(const TriggerDispatcher&) = delete;
  TriggerDispatcher& operator=(const TriggerDispatcher&) = delete;

  // Enters or leaves the trigger by where the body's node it tracks is
  // now. A body without that node is outside it.
  void checkRunner(TriggerRunner* trigger);
  // An entry counts now: a move controller playing a move the trigger
  // accepts, and no ragdoll.
  bool requirementsMet(TriggerRunner* trigger) const;
  // Listed; then, unless the AI filter refuses the body, its handler
  // activates and the body is told.
  void dispatchEnter(TriggerRunner* trigger);
  // Its handler deactivates (whether or not the entry was refused), the
  // entry at `index` goes, and a transition waiting for the trigger plays.
  void dispatchLeave(TriggerRunner* trigger, size_t index);
  // Every handler's tick, in ascending Type.
  void tick();
  // Empties the list without any leave.
  void clearActive() { activeTriggers_.clear(); }

  TriggersBIRTH* getBirthHandler() const;
  TriggersCATCHING* getCatchingHandler() const;
  // The handler of the Type; null for a Type without one.
  TriggerCheck* handler(int32_t type) const;

  // In the order of entry; not owned.
  const std::vector<TriggerRunner*>& activeTriggers() const { return activeTriggers_; }
  ModelHuman* body() const { return body_; }
  ModelNode* comNode() const { return comNode_; }

 private:
  std::vector<TriggerRunner*> activeTriggers_;
  ModelHuman* body_;
  ModelNode* comNode_;
  std::map<int32_t, std::unique_ptr<TriggerCheck>> handlers_;
};

// Each AI trigger among them that expects the keys starts following the
// body that took them.
void followMatchingAITriggers(const std::vector<TriggerRunner*>& triggers, const KeyCombination& keys, Model* body);
