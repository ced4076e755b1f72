// What tests read of TaserEffect beyond its public face.
#pragma once

#include "module/game/body/human/taser_effect.h"

// Read-only views of TaserEffect's private state; the maps and vectors come back by const
// reference, so they show the effect as it is when read rather than a copy.
struct TaserEffectTestAccess {
  static bool isInert(const TaserEffect& self) { return self.inert_; }
  static bool isCharging(const TaserEffect& self) { return self.charging_; }
  // Frames left for the target, or none.
  static const std::map<const Model*, int32_t>& chargeFrames(const TaserEffect& self) { return self.chargeFrames_; }
  static const std::map<const Model*, int32_t>& friendshipFrames(const TaserEffect& self) {
    return self.friendshipFrames_;
  }
  // Both array entries are raw pointers returned as stored, without any null check.
  static const std::array<scene2d::CCSprite*, 2>& handSprites(const TaserEffect& self) { return self.handSprites_; }
  static const std::vector<ModelNode*>& paralysisNodes(const TaserEffect& self) { return self.paralysisNodes_; }
  static const std::vector<scene2d::CCSprite*>& paralysisSprites(const TaserEffect& self) {
    return self.paralysisSprites_;
  }
  // Handed back as stored, without a check.
  static scene2d::CCSprite* explosionSprite(const TaserEffect& self) { return self.explosionSprite_; }
};
