// A frame animation: animation frames, each shown for its delay units
// times the delay per unit, played `loops` times; optionally the sprite's
// earlier frame comes back when it ends.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCArray;

class CCAnimation : public CCObject {
 public:
  CCAnimation() = default;
  ~CCAnimation() override;

  // Each sprite frame for one unit of `delay` seconds, once.
  static CCAnimation* createWithFrames(CCArray* spriteFrames, float delay);
  // The animation frames (the same objects, in a new array).
  static CCAnimation* createWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, uint32_t loops);
  bool initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, uint32_t loops);

  // Slot 0: a new animation (not autoreleased) of copies of the frames.
  CCObject* duplicate() const override;

  // Slots 4-13.
  virtual float getTotalDelayUnits() const;
  virtual float getDelayPerUnit() const;
  virtual void setDelayPerUnit(float seconds);
  // One loop, in seconds.
  virtual float getDuration() const;
  virtual CCArray* getFrames() const;
  // Keeps the array already held, else retains the new one.
  virtual void setFrames(CCArray* frames);
  virtual bool getRestorePreviousFrame() const;
  virtual void setRestorePreviousFrame(bool restore);
  virtual uint32_t getLoops() const;
  virtual void setLoops(uint32_t loops);

 private:
  float totalDelayUnits_ = 0.0f;
  float delayPerUnit_ = 0.0f;
  CCArray* frames_ = nullptr;
  bool restorePreviousFrame_ = false;
  uint32_t loops_ = 0;
};

}  // namespace scene2d
