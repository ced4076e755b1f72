/*
 * Builds and holds frame animations. createWithFrames wraps each sprite frame in an animation
 * frame of one delay unit, and every creation path ends in initWithAnimationFrames. That method
 * puts the frame pointers into a fresh array held through setFrames and sums their delay units.
 * The duration of one loop is that sum times the delay per unit, and duplicate copies each frame
 * through the frame's own duplicate.
 */
#include "module/framework/sprites/cc_animation.h"

#include "module/framework/sprites/cc_animation_frame.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/sprites/cc_sprite_frame.h"

namespace scene2d {

CCAnimation::~CCAnimation() {
  if (frames_) frames_->release();
}

CCAnimation* CCAnimation::createWithFrames(CCArray* spriteFrames, float delay) {
  auto* frames = CCArray::createWithCapacity(spriteFrames ? spriteFrames->count() : 0);
  if (spriteFrames) {
    for (CCObject* spriteFrame : *spriteFrames) {
      auto* frame = new CCAnimationFrame;
      frame->initWithSpriteFrame(static_cast<CCSpriteFrame*>(spriteFrame), 1.0f, nullptr);
      frames->addObject(frame);
      frame->release();
    }
  }
  // The loop count is fixed at 1 on this path.
  return createWithAnimationFrames(frames, delay, 1);
}

CCAnimation* CCAnimation::createWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, uint32_t loops) {
  auto* animation = new CCAnimation;
  animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
  animation->autorelease();
  return animation;
}

bool CCAnimation::initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, uint32_t loops) {
  delayPerUnit_ = delayPerUnit;
  loops_ = loops;
  auto* frames = new CCArray(animationFrames ? animationFrames->count() : 0);
  totalDelayUnits_ = 0.0f;
  if (animationFrames) {
    for (CCObject* frame : *animationFrames) {
      frames->addObject(frame);
      // Null entries are still added to the array but count no delay units. For example, frames of
      // 1, 2 and 1 units give a total of 4, so with 0.1 seconds per unit getDuration returns 0.4.
      if (frame) totalDelayUnits_ += static_cast<CCAnimationFrame*>(frame)->getDelayUnits();
    }
  }
  setFrames(frames);
  // setFrames retained the array, so this drops the reference from new and leaves the animation as
  // the array's holder.
  frames->release();
  return true;
}

CCObject* CCAnimation::duplicate() const {
  // frames_ is dereferenced without a null check, so it must have been set by an initialiser
  // first.
  auto* frames = new CCArray(frames_->count());
  for (CCObject* frame : *frames_) {
    CCObject* copy = frame ? frame->duplicate() : nullptr;
    frames->addObject(copy);
    // Drops the reference returned by duplicate after the copy is added to the array.
    if (copy) copy->release();
  }
  auto* copy = new CCAnimation;
  copy->initWithAnimationFrames(frames, delayPerUnit_, loops_);
  // Copies the restore flag, which initWithAnimationFrames does not set.
  copy->setRestorePreviousFrame(restorePreviousFrame_);
  frames->release();
  return copy;
}

float CCAnimation::getTotalDelayUnits() const { return totalDelayUnits_; }

float CCAnimation::getDelayPerUnit() const { return delayPerUnit_; }

void CCAnimation::setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }

float CCAnimation::getDuration() const { return delayPerUnit_ * totalDelayUnits_; }

CCArray* CCAnimation::getFrames() const { return frames_; }

void CCAnimation::setFrames(CCArray* frames) {
  // For the array already held there is nothing to do. Otherwise the new array is retained before
  // the old one is released.
  if (frames == frames_) return;
  if (frames) frames->retain();
  if (frames_) frames_->release();
  frames_ = frames;
}

bool CCAnimation::getRestorePreviousFrame() const { return restorePreviousFrame_; }

void CCAnimation::setRestorePreviousFrame(bool restore) { restorePreviousFrame_ = restore; }

uint32_t CCAnimation::getLoops() const { return loops_; }

void CCAnimation::setLoops(uint32_t loops) { loops_ = loops; }

}  // namespace scene2d
