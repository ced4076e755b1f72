// The trigger areas a human body stands in, with a handler per trigger
// type. Stand-in until the trigger dispatcher is built: it keeps the
// active list the body and its move controller read, and records what the
// body asks of it.
#pragma once

#include <string>
#include <vector>

class ModelHuman;
class TriggerRunner;
class TriggersBIRTH;
class TriggersCATCHING;

class TriggerDispatcher {
 public:
  explicit TriggerDispatcher(ModelHuman* body) : body_(body) {}

  // Entering or leaving the trigger.
  void checkRunner(TriggerRunner* trigger) {
    checked.push_back(trigger);
    calls.push_back("checkRunner");
  }
  // Once per frame of the body's update.
  void tick() { calls.push_back("tick"); }
  // Empties the list without any leave.
  void clearActive() {
    active.clear();
    calls.push_back("clearActive");
  }
  const std::vector<TriggerRunner*>& activeTriggers() const { return active; }
  // No handlers yet.
  TriggersBIRTH* getBirthHandler() const { return nullptr; }
  TriggersCATCHING* getCatchingHandler() const { return nullptr; }
  ModelHuman* body() const { return body_; }

  // ---- stand-in only ----
  std::vector<TriggerRunner*> active;
  std::vector<TriggerRunner*> checked;
  std::vector<std::string> calls;

 private:
  ModelHuman* body_;
};
