// A pursuer's taser: while a target it may strike stays within range, its
// hands light up for the charge time; then it discharges, paralysing and
// knocking down the target, or ending the player's run. It also times how
// long the player stays near another body, for an achievement.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scene2d {
class CCSprite;
}

class Model;
class ModelHuman;
class ModelNode;

// The parent-node tags of the flash and of the paralysis sprites.
constexpr int32_t kTagTaserFlash = 1003;
constexpr int32_t kTagParalysis = 1004;

class TaserEffect {
 public:
  // The owner's Murders names; the hand sprites and the flash added to its
  // parent node, hidden. A body without both knuckles and a COM node gets
  // an inert taser.
  explicit TaserEffect(ModelHuman* owner);
  // Its hands, flash and paralysis sprites leave the parent with it.
  ~TaserEffect();
  TaserEffect(const TaserEffect&) = delete;
  TaserEffect& operator=(const TaserEffect&) = delete;

  // Once per frame for the owner and another human (or none).
  void update(ModelHuman* other);
  // A restart: the hands dark, the paralysis sprites gone.
  void clear();

  // The distance test of the taser and of the proximity timer.
  bool inRange(const ModelHuman& other) const;
  const std::vector<std::string>& targets() const { return targets_; }

 private:
  friend struct TaserEffectTestAccess;
  void startCharging();
  void stopCharging();
  void discharge(ModelHuman& target);
  void updateFriendship(ModelHuman& other);

  ModelHuman* owner_;
  std::vector<std::string> targets_;
  bool charging_ = false;
  // Children of the owner's parent node, retained here too.
  std::array<scene2d::CCSprite*, 2> handSprites_{};
  std::array<ModelNode*, 2> knuckleNodes_{};
  ModelNode* comNode_ = nullptr;
  std::vector<ModelNode*> paralysisNodes_;
  std::vector<scene2d::CCSprite*> paralysisSprites_;
  scene2d::CCSprite* explosionSprite_ = nullptr;
  std::map<const Model*, int32_t> chargeFrames_;
  std::map<const Model*, int32_t> friendshipFrames_;
  bool inert_ = false;
};
