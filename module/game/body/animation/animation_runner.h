// The level element "Animation" of Type 0: a sheet animation started as a
// whole by a trigger, scaled as the element says, hidden when it stops.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>

#include "module/game/body/animation/animation_render.h"

class AnimationRunner : public AnimationRender {
 public:
  // Delay 2 ticks; kind 7; Type, ScaleX and ScaleY from the element
  // (absent: 0, 1 and 1). The integer argument is not used.
  AnimationRunner(float x, float y, float width, float height, const std::string& name, const pugi::xml_node& element,
                  bool loop, bool hideOnStop, bool thirdFlag, int32_t unused, int32_t value);

  // Slot 0: the runner moves, the sprite follows and hides until played.
  void moveBy(const Point3D& delta) override;
  // Slot 5: stopped, then back to frame 0.
  void restart() override;
  // Slot 7: stopped, no longer started, the sprite hidden always.
  void stop(bool hide) override;
  // Slot 8: from frame 0, started, the sprite shown.
  virtual void play();

  int32_t type() const { return type_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  bool isStarted() const { return started_; }

 protected:
  bool started_ = false;

 private:
  int32_t type_;
  float scaleX_;
  float scaleY_;
};
