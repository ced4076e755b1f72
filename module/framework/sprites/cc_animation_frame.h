// One frame of a frame animation: a sprite frame, how many delay units it
// stays, and optional user information.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCDictionary;
class CCSpriteFrame;

class CCAnimationFrame : public CCObject {
 public:
  CCAnimationFrame() = default;
  ~CCAnimationFrame() override;

  // Retains both. True.
  bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

  // Slot 0: a new frame (not autoreleased) with copies of the sprite frame
  // and of the user information.
  CCObject* duplicate() const override;

  // Slots 4-9. The setters keep an object already held, else retain the
  // new one and release the old one.
  virtual CCSpriteFrame* getSpriteFrame() const;
  virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);
  virtual float getDelayUnits() const;
  virtual void setDelayUnits(float delayUnits);
  virtual CCDictionary* getUserInfo() const;
  virtual void setUserInfo(CCDictionary* userInfo);

 private:
  CCSpriteFrame* spriteFrame_ = nullptr;
  float delayUnits_ = 0.0f;
  CCDictionary* userInfo_ = nullptr;
};

}  // namespace scene2d
