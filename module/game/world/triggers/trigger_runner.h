// A trigger area of a level: a rectangle that sets off an action for a
// body whose tracked node (its centre of mass unless the element names
// another) comes to lie inside it, and ends it when the node leaves. The
// area is a quad, so it moves with the level's motion tracks and answers
// the point test.
//
// This is the element's Type 0 and the base of every kind (one class per
// Type): it keeps the attributes any Trigger element may carry (Node,
// Sounds, ReqAnimation, SoundType, MultiSound, Statistic, AI) and what
// several kinds share: the sound, the firing of its element set's effects
// (once per run), the test of the body's current move and the AI filter.
// Which kind does what on entering is carried out by the per-Type
// handlers of the body's trigger dispatcher.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "module/game/world/runners/quad_runner.h"

class ElementSet;
class ModelNode;

// The trigger Types (the element's Type attribute); a Type without a kind
// builds nothing.
constexpr int32_t kTriggerNone = 0;
constexpr int32_t kTriggerAI = 1;
constexpr int32_t kTriggerZoom = 2;
constexpr int32_t kTriggerHelp = 3;
constexpr int32_t kTriggerAnimation = 4;
constexpr int32_t kTriggerCPoint = 5;
constexpr int32_t kTriggerCatching = 6;
constexpr int32_t kTriggerTrick = 7;
constexpr int32_t kTriggerModel = 10;
constexpr int32_t kTriggerBirth = 11;
constexpr int32_t kTriggerControl = 12;
constexpr int32_t kTriggerReaction = 13;
constexpr int32_t kTriggerTween = 15;

class TriggerRunner : public QuadRunner {
 public:
  // The quad (x, y), (x + width, y), (x + width, y + height), (x, y +
  // height) of kind 3; then Node, Sounds, ReqAnimation, SoundType,
  // MultiSound, Statistic and AI read from the element, in this order. The
  // element stays with its document; neither it nor the set is owned.
  TriggerRunner(const std::string& name, int32_t type, double x, double y, double width, double height,
                const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunner() override;

  // Slot 5: a new run: it may fire and sound again.
  void restart() override;
  // Slot 8: once per frame of the building it stands in; nothing here.
  virtual void tick();
  // Slot 9: once per run, the set's effects for the body whose node set it
  // off: its trigger images hidden, its particles thrown from the node,
  // its animations played.
  virtual void fire(ModelNode* node);

  int32_t getType() const { return type(); }
  std::string getName() const { return name(); }
  std::string getNodeName() const { return nodeName_; }
  std::string getStatistic() const { return statistic_; }
  // No filter (AI < 0), or the body's participant AI equals it.
  bool admitsBody(int32_t ai) const;
  // No ReqAnimation, or one of its names equals the move's exactly.
  bool requiresAnimation(const std::string& moveName) const;
  // One of the Sounds, followed by ".wav", once; nothing without any.
  void playSound();

  ElementSet* set() const { return set_; }
  const pugi::xml_node& element() const { return element_; }
  const std::string& nodeName() const { return nodeName_; }
  const std::vector<std::string>& sounds() const { return sounds_; }
  bool multiSound() const { return multiSound_; }
  bool soundPlayed() const { return soundPlayed_; }
  void setSoundPlayed(bool played) { soundPlayed_ = played; }

 protected:
  ElementSet* set_;
  bool fired_ = false;
  pugi::xml_node element_;
  std::string nodeName_;
  std::vector<std::string> sounds_;
  std::vector<std::string> requiredMoves_;
  int32_t soundType_ = 0;
  bool multiSound_ = false;
  bool soundPlayed_ = false;
  std::string statistic_;
  int32_t aiFilter_ = -1;
 private:
  friend struct TriggerRunnerTestAccess;
};
