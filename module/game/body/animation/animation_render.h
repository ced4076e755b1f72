// A level object that plays the frames of a sprite sheet on one sprite,
// tick by tick: level animations (birds, paper, splinters) and particles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/stage/runner.h"

namespace scene2d {
class CCSprite;
class CCSpriteFrame;
}  // namespace scene2d

class AnimationRender : public Runner {
 public:
  // The runner at (x, y); not playing, at frame 0. The name goes through
  // the sheet name table, then the frames are collected.
  AnimationRender(const std::string& name, float x, float y, float width, float height, bool loop, bool hideOnStop,
                  bool thirdFlag, int32_t delay, int32_t value);
  ~AnimationRender() override;

  // Slot 5: back to frame 0, stopped, the sprite showing the first frame.
  void restart() override;
  // Slot 6: one tick; a frame change every delay + 1 ticks.
  virtual void step();
  // Slot 7: not playing; the sprite hides when asked or when the runner
  // hides on stop.
  virtual void stop(bool hide);

  // Plays on from frame i: the next step shows it at once.
  void playFrom(int32_t index);
  // Null when the sheet gave no usable frames.
  scene2d::CCSprite* getSprite() const { return sprite_; }

  // The sheet's own name for a level animation's name.
  static std::string sheetName(const std::string& name);

  const std::string& name() const { return name_; }
  bool isLooping() const { return loop_; }
  int32_t tick() const { return tick_; }
  int32_t delay() const { return delay_; }
  int32_t value() const { return value_; }
  bool thirdFlag() const { return thirdFlag_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // The count the sheet reported: one more than the frames collected.
  int32_t frameCount() const { return frameCount_; }
  const std::vector<scene2d::CCSpriteFrame*>& frames() const { return frames_; }
  const scene2d::CCRect& bounds() const { return bounds_; }

 protected:
  // The sprite sits at the point, drawn at (x, window height - y).
  void placeSprite(double x, double y);

 private:
  friend struct AnimationRenderTestAccess;
  void buildFrames();

  std::string name_;
  // Held by the runner while it lives; the layer adds it to the scene.
  scene2d::CCSprite* sprite_ = nullptr;
  int32_t frameIndex_ = 0;
  bool loop_;
  bool hideOnStop_;
  bool thirdFlag_;
  bool playing_ = false;
  int32_t tick_ = 0;
  int32_t delay_;
  int32_t value_;
  scene2d::CCRect bounds_;
  // Held by the sprite-frame cache.
  std::vector<scene2d::CCSpriteFrame*> frames_;
  float width_;
  float height_;
  int32_t frameCount_ = 0;
};
