/*
 * Plays a CCAnimation on a sprite target. Initialising sets the duration to one loop's duration
 * times the loop count and works out each frame's mark in advance. update scales progress by the
 * loop count, sends the frame cursor back to the start when a new loop begins, and shows every
 * frame whose mark has been passed since the last call. startWithTarget saves the sprite's
 * displayed frame when the animation asks for a restore, and stop puts that frame back. The
 * animation and the saved frame are retained while held and released in the destructor.
 */
#include "module/framework/actions/cc_animate.h"

#include <algorithm>
#include <cmath>

#include "module/framework/sprites/cc_animation.h"
#include "module/framework/sprites/cc_animation_frame.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"

namespace scene2d {
namespace {

// The target of an animation is a sprite; anything else is left alone.
CCSprite* spriteOf(CCObject* target) { return dynamic_cast<CCSprite*>(target); }

}  // namespace

CCAnimate::~CCAnimate() {
  if (animation_) animation_->release();
  if (previousFrame_) previousFrame_->release();
}

CCAnimate* CCAnimate::create(CCAnimation* animation) {
  auto* animate = new CCAnimate;
  // A null animation fails init, so the new action is released and null is returned.
  if (!animate->initWithAnimation(animation)) {
    animate->release();
    return nullptr;
  }
  return ccAutoreleased(animate);
}

bool CCAnimate::initWithAnimation(CCAnimation* animation) {
  if (!animation) return false;
  const float loop = animation->getDuration();
  // Example: delay units {1, 2, 1} at 0.1 per unit make a 0.4 loop, and 3 loops make a duration of
  // 1.2.
  initWithDuration(loop * float(animation->getLoops()));
  setAnimation(animation);
  nextFrame_ = 0;
  executedLoops_ = 0;
  // Drops any frame saved by an earlier run, so reinitialising leaves nothing to restore.
  if (previousFrame_) previousFrame_->release();
  previousFrame_ = nullptr;

  // Each frame's mark: the share of one loop that passes before it. A loop
  // of no time shows every frame at once.
  const float unit = animation->getTotalDelayUnits() > 0 ? loop / animation->getTotalDelayUnits() : 0.0f;
  float running = 0.0f;
  frameMarks_.clear();
  for (CCObject* object : *animation->getFrames()) {
    // Each mark comes to the units before the frame divided by the total units. For units {1, 2,
    // 1} in a 0.4 loop the marks are 0, 0.25 and 0.75.
    frameMarks_.push_back(loop > 0 ? running * unit / loop : 0.0f);
    // A null entry adds no delay but still gets a mark, so marks and frames stay matched index for
    // index.
    if (const auto* frame = static_cast<const CCAnimationFrame*>(object)) running += frame->getDelayUnits();
  }
  return true;
}

CCObject* CCAnimate::duplicate() const {
  // The caller owns the duplicate, and setAnimation in the copy's init retains it, so this
  // reference is released below.
  auto* animation = static_cast<CCAnimation*>(animation_->duplicate());
  auto* copy = tagged(new CCAnimate);
  copy->initWithAnimation(animation);
  animation->release();
  return copy;
}

CCFiniteTimeAction* CCAnimate::reverse() const {
  CCArray* frames = animation_->getFrames();
  auto* reversed = CCArray::createWithCapacity(frames->count());
  // The test i-- > 0 visits count-1 down to 0 and stops without the unsigned index wrapping.
  for (uint32_t i = frames->count(); i-- > 0;) {
    CCObject* frame = frames->objectAtIndex(i);
    CCObject* copy = frame ? frame->duplicate() : nullptr;
    reversed->addObject(copy);
    if (copy) copy->release();
  }
  CCAnimation* animation =
      CCAnimation::createWithAnimationFrames(reversed, animation_->getDelayPerUnit(), animation_->getLoops());
  animation->setRestorePreviousFrame(animation_->getRestorePreviousFrame());
  return create(animation);
}

CCAnimation* CCAnimate::getAnimation() const { return animation_; }

void CCAnimate::setAnimation(CCAnimation* animation) {
  if (animation == animation_) return;
  if (animation) animation->retain();
  if (animation_) animation_->release();
  animation_ = animation;
}

void CCAnimate::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  if (previousFrame_) previousFrame_->release();
  previousFrame_ = nullptr;
  // Only a sprite target with the restore flag set has its current frame saved and retained.
  if (CCSprite* sprite = spriteOf(target); sprite && animation_->getRestorePreviousFrame()) {
    previousFrame_ = sprite->displayFrame();
    previousFrame_->retain();
  }
  nextFrame_ = 0;
  executedLoops_ = 0;
}

void CCAnimate::stop() {
  if (animation_->getRestorePreviousFrame() && previousFrame_)
    if (CCSprite* sprite = spriteOf(getTarget())) sprite->setDisplayFrame(previousFrame_);
  CCActionInterval::stop();
}

void CCAnimate::update(float progress) {
  // Progress 1 skips the loop arithmetic. With 2 loops it would become 2.0, whose fraction is 0,
  // and the last loop's remaining frames would never show. Left at 1, every mark is reached.
  if (progress < 1.0f) {
    progress *= float(animation_->getLoops());
    const auto loop = uint32_t(progress);
    // Example with 2 loops: progress 9/16 becomes 1.125. Loop 1 is past executedLoops_ 0, so the
    // cursor goes back to frame 0 and the fraction 0.125 shows frame 0 again. A jump over several
    // loops still raises the count by only one.
    if (loop > executedLoops_) {
      nextFrame_ = 0;
      ++executedLoops_;
    }
    progress = std::fmod(progress, 1.0f);
  }
  CCSprite* sprite = spriteOf(getTarget());
  CCArray* frames = animation_->getFrames();
  // Frames added to the animation after the marks were made are not shown.
  const uint32_t count = std::min(frames->count(), uint32_t(frameMarks_.size()));
  // Starting at nextFrame_ keeps frames already shown in this loop from showing again. The scan
  // stops at the first mark still ahead.
  for (uint32_t i = nextFrame_; i < count && frameMarks_[i] <= progress; ++i) {
    const auto* frame = static_cast<const CCAnimationFrame*>(frames->objectAtIndex(i));
    if (sprite && frame) sprite->setDisplayFrame(frame->getSpriteFrame());
    nextFrame_ = i + 1;
  }
}

}  // namespace scene2d
