// Plays a frame animation on a sprite: each frame is shown from its mark,
// the share of one loop that passes before it, for every loop; with the
// animation's restore flag the sprite's earlier frame comes back at the
// stop.
#pragma once

#include <cstdint>

#include "module/framework/actions/cc_action_interval.h"
#include "module/framework/base/cc_allocator.h"

namespace scene2d {

class CCAnimation;
class CCSpriteFrame;

class CCAnimate : public CCActionInterval {
 public:
  CCAnimate() = default;
  ~CCAnimate() override;

  static CCAnimate* create(CCAnimation* animation);
  // Lasts the animation's duration times its loops. False for no animation.
  bool initWithAnimation(CCAnimation* animation);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void stop() override;
  void update(float progress) override;
  // The frames in reverse order, same timing, loops and restore flag.
  CCFiniteTimeAction* reverse() const override;

  // Slots 9-10.
  virtual CCAnimation* getAnimation() const;
  // Keeps the animation already held, else retains the new one.
  virtual void setAnimation(CCAnimation* animation);

 private:
  friend struct CCAnimateTestAccess;
  CCAnimation* animation_ = nullptr;
  ccVector<float> frameMarks_;
  uint32_t nextFrame_ = 0;
  CCSpriteFrame* previousFrame_ = nullptr;
  uint32_t executedLoops_ = 0;
};

}  // namespace scene2d
