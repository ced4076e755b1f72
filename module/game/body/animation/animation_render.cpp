/*
 * Plays the frames of a sprite-sheet animation on one retained sprite, driven by repeated step
 * calls. The constructor maps the name through a small alias table and collects frames 1 to
 * count-1 from the sprite-frame cache. A sprite is created only if every one of those frames
 * exists. playFrom starts playback, step advances one frame every delay + 1 ticks, and at the end
 * step either wraps or stops.
 */
#include "module/game/body/animation/animation_render.h"

#include <array>
#include <utility>

#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/base/text_utils.h"

namespace {

struct SheetAlias {
  const char* given;
  const char* sheet;
};

constexpr std::array<SheetAlias, 5> kSheetAliases{{
    {"p_glass1_mini", "glass_1"},
    {"p_paper1", "paper_v1"},
    {"p_birds1", "bird_v0"},
    {"p_birds2", "bird_v2"},
    {"p_birds3", "bird_v3"},
}};

}  // namespace

std::string AnimationRender::sheetName(const std::string& name) {
  for (const SheetAlias& alias : kSheetAliases)
    if (name == alias.given) return alias.sheet;
  return name;
}

AnimationRender::AnimationRender(const std::string& name, float x, float y, float width, float height, bool loop,
                                 bool hideOnStop, bool thirdFlag, int32_t delay, int32_t value)
    : Runner(Point3D{x, y, 0.0}),
      name_(sheetName(name)),
      loop_(loop),
      hideOnStop_(hideOnStop),
      thirdFlag_(thirdFlag),
      delay_(delay),
      value_(value),
      bounds_(0.0f, 0.0f, width, height),
      width_(width),
      height_(height) {
  buildFrames();
}

AnimationRender::~AnimationRender() {
  // Balances the retain in buildFrames.
  if (sprite_) sprite_->release();
}

void AnimationRender::buildFrames() {
  scene2d::CCSpriteFrameCache* cache = scene2d::CCSpriteFrameCache::shared();
  frameCount_ = cache->addFramesWithFile((name_ + ".plist").c_str());
  // The sheet's last frame is not collected: frames 1 .. count - 1.
  for (int32_t i = 1; i < frameCount_; ++i) {
    scene2d::CCSpriteFrame* frame = cache->frameByName((name_ + "_" + intToText(i) + ".png").c_str());
    if (!frame) {
      scene2d::ccLog("AnimationRender: sheet '%s' has no frame %d; the animation is not shown", name_.c_str(), i);
      // A single missing frame drops all of them, so there is no sprite and no playback.
      frames_.clear();
      return;
    }
    frames_.push_back(frame);
  }
  if (frames_.empty()) {
    scene2d::ccLog("AnimationRender: sheet '%s' lists %d frames; the animation is not shown", name_.c_str(),
                   frameCount_);
    return;
  }
  sprite_ = scene2d::CCSprite::createWithFrame(frames_.front());
  if (!sprite_) return;
  sprite_->retain();
  // The sprite starts hidden.
  sprite_->setVisible(false);
}

void AnimationRender::restart() {
  frameIndex_ = 0;
  tick_ = 0;
  playing_ = false;
  if (sprite_) sprite_->setDisplayFrame(frames_.front());
}

void AnimationRender::step() {
  if (!playing_) return;
  // With delay 2, steps at tick 0 and tick 1 only count up, and the third step shows a frame: one
  // change every delay + 1 steps.
  if (tick_ < delay_) {
    ++tick_;
    return;
  }
  // Only playFrom sets playing_, and only after checking sprite_, so the sprite exists here.
  sprite_->setDisplayFrame(frames_[size_t(frameIndex_)]);
  ++frameIndex_;
  tick_ = 0;
  // When every frame was collected, frameCount_ - 1 equals the number of frames. After the last
  // frame is shown the index wraps to 0, or playback stops without hiding unless hideOnStop_ is
  // set.
  if (frameIndex_ >= frameCount_ - 1) {
    if (loop_)
      frameIndex_ = 0;
    else
      stop(false);
  }
}

void AnimationRender::stop(bool hide) {
  playing_ = false;
  if (sprite_ && (hideOnStop_ || hide)) sprite_->setVisible(false);
}

void AnimationRender::playFrom(int32_t index) {
  // Without frames, or from a frame the sheet does not have, nothing plays.
  if (!sprite_ || index < 0 || size_t(index) >= frames_.size()) return;
  frameIndex_ = index;
  // A full delay is counted, so the next playing step shows the frame at once.
  tick_ = delay_;
  step();
  playing_ = true;
}

void AnimationRender::placeSprite(double x, double y) {
  if (!sprite_) return;
  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  // The level's y grows downwards and the scene's upwards. With window height 320, y = 100 puts
  // the sprite at 220.
  sprite_->setPosition(scene2d::CCPoint(float(x), height - float(y)));
}
