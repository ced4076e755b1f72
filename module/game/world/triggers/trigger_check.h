// What a trigger does to one body: the handler of one trigger Type in the
// body's trigger dispatcher. The dispatcher calls activate when its body
// enters a trigger of the Type, deactivate when it leaves (also when the
// entry was refused by the trigger's AI filter, so every deactivate works
// without an activate), and tick every frame. The handler remembers the
// trigger of its last activation.
#pragma once

class ModelHuman;
class TriggerDispatcher;
class TriggerRunner;

class TriggerCheck {
 public:
  explicit TriggerCheck(TriggerDispatcher* dispatcher) : dispatcher_(dispatcher) {}
  // Slot 0.
  virtual ~TriggerCheck();
  TriggerCheck(const TriggerCheck&) = delete;
  TriggerCheck& operator=(const TriggerCheck&) = delete;

  // Slot 1: every frame of the body's update; nothing here.
  virtual void tick();
  // Slot 2, the common activation most handlers run first: the trigger is
  // remembered; its sound plays (each time with MultiSound, else on the
  // first activation of the run); a player's run statistics count it.
  virtual void activate(TriggerRunner* trigger);
  // Slot 3: forgets the trigger.
  virtual void deactivate();

  ModelHuman* body() const;
  TriggerDispatcher* dispatcher() const { return dispatcher_; }
  TriggerRunner* current() const { return current_; }

 protected:
  TriggerDispatcher* dispatcher_;
  TriggerRunner* current_ = nullptr;
};
