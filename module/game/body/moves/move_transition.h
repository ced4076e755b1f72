// A way into a move: the target move's name, the frame to start it at,
// what the selection requires of the body's situation (Inside, Slope,
// TriggerName and the three condition sets) and what taking it does.
// Transitions read from the moves file belong to the transition registry;
// one made by fromList belongs to its maker.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/game/body/moves/condition_set.h"

class Detector;
class Move;

class MoveTransition {
 public:
  // id -1, no target and no condition sets, every flag false, Inside unset.
  MoveTransition();
  ~MoveTransition();
  MoveTransition(const MoveTransition&) = delete;
  MoveTransition& operator=(const MoveTransition&) = delete;

  // Reads a transition element (its name is the target move) and appends
  // the transition to the transition registry, which owns it and whose
  // index becomes its id.
  static MoveTransition* parse(const pugi::xml_node& element);
  // A transition from [target, first frame, reverse flag] texts, the two
  // numbers read as decimal integers (missing ones 0); null for an empty
  // list or a list of one empty text. It has no condition sets, so it is
  // never offered to the selection.
  static std::unique_ptr<MoveTransition> fromList(const std::vector<std::string>& items);

  int16_t id() const { return id_; }
  const std::string& targetName() const { return target_; }
  int16_t firstFrame() const { return firstFrame_; }
  int16_t priority() const { return priority_; }
  const std::vector<int16_t>& keys() const { return keys_; }
  // Null for a transition made by fromList.
  const ConditionSet* conditionsH() const { return conditionsH_.get(); }
  const ConditionSet* conditionsV() const { return conditionsV_.get(); }
  const ConditionSet* conditionsC() const { return conditionsC_.get(); }
  bool cornerCling() const { return cornerCling_; }
  bool safeH() const { return safeH_; }
  bool safeV() const { return safeV_; }
  bool mirror() const { return mirror_; }
  bool reverse() const { return reverse_; }
  const std::vector<int16_t>& slopeH() const { return slopeH_; }
  const std::vector<int16_t>& slopeV() const { return slopeV_; }
  const std::string& triggerName() const { return triggerName_; }
  const std::vector<std::string>& nodesWI() const { return nodesWI_; }
  bool onEndTrigger() const { return onEndTrigger_; }
  const std::string& className() const { return className_; }

  // InsideH is unset or says whether the horizontal detector's node
  // touches a runner now (1 it does, 0 it does not), and the same for
  // InsideV with the vertical one; a missing detector touches nothing.
  bool insideMatches(const Detector* horizontal, const Detector* vertical) const;
  // No Sides listed, side -1, or a listed side (1 and 3 exchanged facing
  // left) equal to `side`.
  bool sidesAccept(int32_t side, int32_t direction) const;
  // The target move, looked up in the move registry on first use and kept;
  // while it is not registered each call looks again.
  Move* targetMove();
  // The target exists and is a trick move (its ID is not 0).
  bool targetHasId();
  // The target exists and makes the catching trigger catch (Type 5).
  bool targetIsType5();

 private:
  friend struct MoveTransitionTestAccess;
  int16_t id_ = -1;
  std::string target_;
  int16_t firstFrame_ = 0;
  int16_t priority_ = 0;
  std::vector<int16_t> keys_;
  std::vector<int16_t> sides_;
  std::unique_ptr<ConditionSet> conditionsH_;
  std::unique_ptr<ConditionSet> conditionsV_;
  std::unique_ptr<ConditionSet> conditionsC_;
  bool cornerCling_ = false;
  bool safeH_ = false;
  bool safeV_ = false;
  bool mirror_ = false;
  bool reverse_ = false;
  float insideH_;
  float insideV_;
  std::vector<int16_t> slopeH_;
  std::vector<int16_t> slopeV_;
  std::string triggerName_;
  std::vector<std::string> nodesWI_;
  bool onEndTrigger_ = false;
  std::string className_;
  Move* targetMove_ = nullptr;
};
