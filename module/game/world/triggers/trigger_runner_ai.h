// An AI trigger (Type 1): a key combination for the bodies that pass it.
// Without Follow every admitted body that enters gets the combination at
// once. With Follow the bodies that enter are only remembered; when the
// player, inside the trigger, completes the trigger's own combination, a
// line is drawn where the player's tracked node is, and each remembered
// body gets the combination once, in the frame its node reaches that line
// moving along the axis of SubType (0 anywhere inside, 1 a vertical line
// crossed in x, 2 a horizontal one crossed in y), inside the bounds: the
// pursuers repeat the player's trick at the same spot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/game/body/key_combination.h"
#include "module/game/world/triggers/trigger_runner.h"

class Model;
class ModelHuman;

class TriggerRunnerAI : public TriggerRunner {
 public:
  // A body waiting for the line, and whether it still waits.
  struct FollowEntry {
    ModelHuman* body;
    bool pending;
  };

  // The unset line: 3.4e38.
  static constexpr float kNoLine = 3.4e38f;

  TriggerRunnerAI(const std::string& name, int32_t type, double x, double y, double width, double height,
                  const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerAI() override;

  // Slot 5: no followers, no line, follow mode off; fires and sounds anew.
  void restart() override;
  // Slot 8: in follow mode, the combination for each waiting body whose
  // node crosses the line this frame.
  void tick() override;

  // Follow, the line unset, SubType and the combination of the element.
  void readAttributes();
  // The combination equals the trigger's (same codes in both lists).
  bool matchesKeys(const KeyCombination& combination) const;
  // For an admitted body: a copy of the combination, pressed, into its key
  // buffer, as if its player had pressed it.
  void setVariables(ModelHuman* body);
  // Remembers the body as waiting.
  void activeModel(ModelHuman* body);
  FollowEntry* findFollower(const ModelHuman* body);
  void clearPending(const ModelHuman* body);
  // The player completed the combination inside the trigger: with Follow,
  // the line goes through its tracked node and every follower waits for
  // it again. A pursuer's combination does nothing; so does a body without
  // the tracked node.
  void followActive(Model* body);
  // x for SubType 0 and 1, y for 2, unset for any other.
  float lineCoordinate(const Point3D& point) const;
  // The body's tracked node reached the line this frame (see above); never
  // for a body without that node.
  bool hasCrossed(const ModelHuman* body) const;

  int32_t subType() const { return subType_; }
  const KeyCombination* keys() const { return keys_.get(); }
  const std::vector<FollowEntry>& followers() const { return followers_; }
  float line() const { return line_; }
  bool follow() const { return follow_; }

 private:
  friend struct TriggerRunnerAITestAccess;
  int32_t subType_ = 0;
  std::unique_ptr<KeyCombination> keys_;
  std::vector<FollowEntry> followers_;
  float line_ = kNoLine;
  bool follow_ = false;
  bool followActive_ = false;
};
