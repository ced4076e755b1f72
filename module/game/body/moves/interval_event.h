// The events a move interval lists. Every entry starts with the same head,
// the reaction it owns (the transitions it offers and the sounds it
// plays); the kinds add what they match on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/game/base/point3d.h"
#include "module/game/body/moves/move_reaction.h"

class KeyCombination;

class IntervalEvent {
 public:
  explicit IntervalEvent(std::unique_ptr<MoveReaction> reaction) : reaction_(std::move(reaction)) {}

  const MoveReaction& reaction() const { return *reaction_; }
  const std::vector<MoveTransition*>& transitions() const { return reaction_->transitions(); }
  const std::vector<ReactionSound>& sounds() const { return reaction_->sounds(); }

 private:
  std::unique_ptr<MoveReaction> reaction_;
};

// A key combination (Keys): codes 1 up, 2 forward, 3 down, 4 back.
class KeysEvent : public IntervalEvent {
 public:
  KeysEvent(std::unique_ptr<MoveReaction> reaction, bool pressType, const Point3D& keys, const Point3D& addKeys)
      : IntervalEvent(std::move(reaction)), pressType_(pressType), keys_(keys), addKeys_(addKeys) {}

  bool pressType() const { return pressType_; }
  // (Key1, Key2, 0) and (AddKey1, AddKey2, 0); a value of 0 or below is no key.
  const Point3D& keys() const { return keys_; }
  const Point3D& addKeys() const { return addKeys_; }

  // The combination holds this event's keys and additional keys, each
  // list in any order (duplicates count), with the same press type, for a
  // body facing `direction` (1 right, -1 left).
  bool matches(const KeyCombination& combination, int32_t direction) const;
  // The codes of a key pair, x then y, each above 0 truncated toward
  // zero; facing left, forward (2) and back (4) trade places.
  static std::vector<int32_t> keyCodes(const Point3D& pair, int32_t direction);

 private:
  bool pressType_;
  Point3D keys_;
  Point3D addKeys_;
};

// The end of the interval (OnEnd).
class EndEvent : public IntervalEvent {
 public:
  using IntervalEvent::IntervalEvent;
};

// A detector starting or stopping to touch a platform (DetectorH,
// DetectorV). Type filters the change: 0 any, 1 "detector_on", 2 "detector_off".
class DetectorEvent : public IntervalEvent {
 public:
  DetectorEvent(std::unique_ptr<MoveReaction> reaction, int32_t type)
      : IntervalEvent(std::move(reaction)), type_(type) {}

  int32_t type() const { return type_; }

 private:
  int32_t type_;
};

// A collision (OnCollision): the edge names and contact kinds it accepts
// (kinds 1 a runner hit, 2 another body, 3 an animated primitive); an
// empty list accepts any.
class CollisionEvent : public IntervalEvent {
 public:
  CollisionEvent(std::unique_ptr<MoveReaction> reaction, std::vector<std::string> edges, std::vector<int32_t> types)
      : IntervalEvent(std::move(reaction)), edges_(std::move(edges)), types_(std::move(types)) {}

  const std::vector<std::string>& edges() const { return edges_; }
  const std::vector<int32_t>& types() const { return types_; }

 private:
  std::vector<std::string> edges_;
  std::vector<int32_t> types_;
};

// A given frame playing (OnFrame). Frame -1 is kept as 65535, which no
// playing frame reaches.
class FrameEvent : public IntervalEvent {
 public:
  FrameEvent(std::unique_ptr<MoveReaction> reaction, uint16_t frame)
      : IntervalEvent(std::move(reaction)), frame_(frame) {}

  uint16_t frame() const { return frame_; }

 private:
  uint16_t frame_;
};

// Entering a trigger area (OnTrigger).
class TriggerEvent : public IntervalEvent {
 public:
  using IntervalEvent::IntervalEvent;
};
