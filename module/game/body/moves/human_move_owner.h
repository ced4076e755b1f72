// What the move controller and the move selection need of the human body
// that owns the controller: the choice of a transition and its playing,
// the transition parked for a trigger and the trick trigger waiting for
// its event, the key buffer, the platform shift it keeps, the triggers
// that let it take a transition, its tricks and catching, the AI triggers
// its keys lead, its death in the run, and what its participant is.
// Through it the moves reach the world's triggers and arbiter without
// naming them. The human body implements it; a level object that plays
// moves does not, and so never chooses.
#pragma once

#include <cstdint>
#include <vector>

#include "module/game/base/point3d.h"

class BodyContact;
class KeyCombination;
class KeyInputBuffer;
class Model;
class MoveTransition;
class QuadRunner;
class TriggerRunner;
class TriggerRunnerTrick;

// The candidate groups of one event: each item's list of transitions.
using TransitionGroups = std::vector<const std::vector<MoveTransition*>*>;

class HumanMoveOwner {
 public:
  virtual ~HumanMoveOwner() = default;

  // 1 facing right, -1 facing left.
  virtual int32_t direction() const = 0;
  // The transition the selection picks for the body now, given the
  // event's contact and the runner it was made with (either may be null).
  virtual MoveTransition* chooseTransition(const TransitionGroups& groups, const BodyContact* contact,
                                           QuadRunner* runner) = 0;
  // "Death" makes a ragdoll and ends the run; otherwise the target move
  // starts, when the participant has it.
  virtual void playTransition(MoveTransition* transition) = 0;
  // A transition waiting for the body to leave the trigger it names.
  virtual MoveTransition* pendingTransition() const = 0;
  virtual void setPendingTransition(MoveTransition* transition) = 0;
  // A trick trigger whose event waits for the next transition taken.
  virtual void setPendingTrickTrigger(TriggerRunnerTrick* trigger) = 0;
  // A transition was taken: the pending trick trigger, if any, queues its
  // event and is pending no more.
  virtual void queuePendingTrick() = 0;
  virtual KeyInputBuffer& keyInput() = 0;
  // The platform displacement the body took this frame (and so keeps as
  // part of its velocity); setting it moves the current one to previous.
  virtual const Point3D& frameShift() const = 0;
  virtual void setFrameShift(const Point3D& shift) = 0;
  // The armed trick triggers the body stands in are done.
  virtual void collectTricks() = 0;
  // A catching trigger holding the body catches all it holds.
  virtual void triggerCatching() = 0;
  // The body took the keys: the AI triggers it stands in that expect them
  // start following it.
  virtual void followAITriggers(const KeyCombination& keys) = 0;
  // "Death" was taken: the run ends for the body.
  virtual void endRunInDeath() = 0;
  // The triggers the body stands in now.
  virtual const std::vector<TriggerRunner*>& activeTriggers() const = 0;
  // Whether the trigger, one the body stands in, lets it take a transition
  // that names a trigger (a trick the body would do but that is not
  // available may become its pending trick trigger on the way).
  virtual bool triggerLetsTake(TriggerRunner& trigger, const MoveTransition& transition) = 0;
  // A catching trigger activated on the body.
  virtual bool isCatching() const = 0;
  // The participant is the human player's (not a bot).
  virtual bool isPlayer() const = 0;
  // The participant does tricks (its Trick flag).
  virtual bool doesTricks() const = 0;
};

// The human owner of a body: the model itself when it is a human body
// (kind 1) that implements the owner's side; null otherwise.
HumanMoveOwner* humanMoveOwnerOf(Model* model);
