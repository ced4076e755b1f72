// The director that draws one frame per pass of the application loop,
// while its animation runs.
#pragma once

#include "module/framework/director/cc_director.h"

namespace scene2d {

class CCDisplayLinkDirector : public CCDirector {
 public:
  CCDisplayLinkDirector() = default;

  // Stored; a running animation restarts, which hands the interval to the
  // application.
  void setAnimationInterval(double seconds) override;
  // Frames are skipped until the animation starts again.
  void stopAnimation() override;
  // The clock is read afresh and the application gets the interval.
  void startAnimation() override;
  // A requested purge, else a frame and the drain of the autorelease
  // pool; nothing at all while the animation is stopped.
  void mainLoop() override;

  bool isAnimationInvalid() const { return invalid_; }

 private:
  bool invalid_ = false;
};

}  // namespace scene2d
