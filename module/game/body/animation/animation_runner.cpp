/*
 * Runs a sheet animation that a trigger starts as a whole. The constructor reads Type and the two
 * scales from the element, sets a 2-tick frame delay and scales the sprite if the sheet gave one.
 * play starts from frame 0 and shows the sprite. stop, and restart through it, clear started_ and
 * hide the sprite. moveBy hides the sprite at its new place.
 */
#include "module/game/body/animation/animation_runner.h"

#include "module/framework/sprites/cc_sprite.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/stage/runner_kind.h"

namespace {
// With delay 2, a frame changes on every third tick, which gives ticks 1, 4, 7 and 10 in the
// tests.
constexpr int32_t kAnimationDelay = 2;
}

AnimationRunner::AnimationRunner(float x, float y, float width, float height, const std::string& name,
                                 const pugi::xml_node& element, bool loop, bool hideOnStop, bool thirdFlag,
                                 int32_t /*unused*/, int32_t value)
    : AnimationRender(name, x, y, width, height, loop, hideOnStop, thirdFlag, kAnimationDelay, value),
      type_(readInt(element.attribute("Type"))),
      scaleX_(readFloat(element.attribute("ScaleX"), 1.0f)),
      scaleY_(readFloat(element.attribute("ScaleY"), 1.0f)) {
  kind_ = kRunnerAnimation;
  // There is no sprite when the sheet gives no frames, so every use of the sprite here checks for
  // one first.
  if (scene2d::CCSprite* sprite = getSprite()) {
    sprite->setScaleX(scaleX_);
    sprite->setScaleY(scaleY_);
  }
}

void AnimationRunner::moveBy(const Point3D& delta) {
  Runner::moveBy(delta);
  placeSprite(position_.x, position_.y);
  // After any move the sprite stays hidden until play shows it again.
  if (scene2d::CCSprite* sprite = getSprite()) sprite->setVisible(false);
}

void AnimationRunner::restart() {
  // stop is virtual, so this reaches AnimationRunner::stop, which clears started_ and hides the
  // sprite before the base goes back to frame 0.
  stop(false);
  AnimationRender::restart();
}

void AnimationRunner::stop(bool hide) {
  AnimationRender::stop(hide);
  started_ = false;
  // The sprite is hidden whatever hide says.
  if (scene2d::CCSprite* sprite = getSprite()) sprite->setVisible(false);
}

void AnimationRunner::play() {
  playFrom(0);
  // A sheet without frames never starts.
  if (!getSprite()) return;
  started_ = true;
  getSprite()->setVisible(true);
}
