/*
 * Implements one animation frame that holds references to its sprite frame and user dictionary
 * through holdIfChanged and drops both in the destructor. duplicate builds a new frame around
 * copies of each, keeping the delay units.
 */
#include "module/framework/sprites/cc_animation_frame.h"

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/sprites/cc_sprite_frame.h"

namespace scene2d {
namespace {

// Keeps `object` in `slot`; nothing for the object already held.
template <class Object>
void holdIfChanged(Object*& slot, Object* object) {
  // The same object again: returning early avoids a needless retain and release pair.
  if (object == slot) return;
  // The retain comes before the release, so an object reachable only through the old one survives
  // the swap.
  if (object) object->retain();
  if (slot) slot->release();
  slot = object;
}

}  // namespace

CCAnimationFrame::~CCAnimationFrame() {
  if (spriteFrame_) spriteFrame_->release();
  if (userInfo_) userInfo_->release();
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo) {
  // Each setter goes through holdIfChanged, so a null sprite frame or null user information leaves
  // the slot null.
  setSpriteFrame(spriteFrame);
  setDelayUnits(delayUnits);
  setUserInfo(userInfo);
  return true;
}

CCObject* CCAnimationFrame::duplicate() const {
  auto* spriteFrame = spriteFrame_ ? static_cast<CCSpriteFrame*>(spriteFrame_->duplicate()) : nullptr;
  auto* userInfo = userInfo_ ? static_cast<CCDictionary*>(userInfo_->duplicate()) : nullptr;
  auto* copy = new CCAnimationFrame;
  copy->initWithSpriteFrame(spriteFrame, delayUnits_, userInfo);
  // initWithSpriteFrame retained the copies, so the references returned by duplicate are dropped
  // here and the new frame keeps its own.
  if (spriteFrame) spriteFrame->release();
  if (userInfo) userInfo->release();
  return copy;
}

CCSpriteFrame* CCAnimationFrame::getSpriteFrame() const { return spriteFrame_; }

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* spriteFrame) { holdIfChanged(spriteFrame_, spriteFrame); }

float CCAnimationFrame::getDelayUnits() const { return delayUnits_; }

void CCAnimationFrame::setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }

CCDictionary* CCAnimationFrame::getUserInfo() const { return userInfo_; }

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo) { holdIfChanged(userInfo_, userInfo); }

}  // namespace scene2d
