// The level element "Animation" of Type 1: an animation whose sprite also
// travels from the runner's place along a direction, speeding up by a
// constant acceleration, for a limited time.
#pragma once

#include "module/game/base/point3f.h"
#include "module/game/body/animation/animation_runner.h"

class AnimationVectorRunner : public AnimationRunner {
 public:
  // The runner's, then Direction and Acceleration ("x|y"; a missing number
  // reads 0) and the duration, Time seconds in frames.
  AnimationVectorRunner(float x, float y, float width, float height, const std::string& name,
                        const pugi::xml_node& element, bool loop, bool hideOnStop, bool thirdFlag, int32_t unused,
                        int32_t value);

  // Slot 0: the runner's move, and the travelling point starts over there.
  void moveBy(const Point3D& delta) override;
  // Slot 5: back to the runner's place, still, stopped at frame 0.
  void restart() override;
  // Slot 6, only while started: one step of travel, one tick of frames;
  // stops and hides after duration x time factor steps.
  void step() override;

  const Point3F& direction() const { return direction_; }
  const Point3F& acceleration() const { return acceleration_; }
  int32_t duration() const { return duration_; }

 private:
  friend struct AnimationVectorRunnerTestAccess;
  // The travelling point at the runner's position.
  void startAtRunner();

  Point3F direction_;
  Point3F acceleration_;
  Point3F position3F_;
  Point3F velocity3F_;
  int32_t duration_;
  int32_t framesRun_ = 0;
};
