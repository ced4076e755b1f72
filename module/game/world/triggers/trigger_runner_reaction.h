// A reaction trigger (Type 13): an admitted body that enters plays the
// move Animation names; and every sibling reaction trigger of the same
// set that StartsDelayed names and that some body stands in is marked, so
// that the body inside it plays that sibling's DelayedAnimation at the
// next tick of its reaction handler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/world/triggers/trigger_runner.h"

class ModelHuman;
class MoveTransition;

class TriggerRunnerReaction : public TriggerRunner {
 public:
  // StartsDelayed (one empty name when absent), Animation and
  // DelayedAnimation ("move|first frame|flag", none when they give none).
  TriggerRunnerReaction(const std::string& name, int32_t type, double x, double y, double width, double height,
                        const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerReaction() override;

  // Slot 5: no delayed move waits; fires and sounds anew.
  void restart() override;

  // The reaction move for an admitted body, then the marks of the
  // occupied siblings named in StartsDelayed.
  void react(ModelHuman* body);
  // The delayed move for an admitted body; the mark is cleared in any case.
  void playDelayed(ModelHuman* body);
  // StartsDelayed holds the name exactly.
  bool startsDelayed(const std::string& name) const;

  MoveTransition* animation() const { return animation_.get(); }
  bool isDelayedPending() const { return delayedPending_; }

 private:
  friend struct TriggerRunnerReactionTestAccess;

  bool hasStartsDelayed_ = false;
  std::unique_ptr<MoveTransition> animation_;
  std::unique_ptr<MoveTransition> delayedAnimation_;
  std::vector<std::string> startsDelayed_;
  bool delayedPending_ = false;
};

// Some body of the running scene stands in the trigger (has it in its
// dispatcher's active list); false outside a run.
bool isTriggerOccupied(const TriggerRunner* trigger);
