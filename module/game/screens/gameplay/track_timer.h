// The start countdown (3, 2, 1) shown in the gameplay scene when a paused
// run resumes: a count every 0.5 s, then the run goes on, or waits in the
// pause layer when the application went to the background meanwhile.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelTTF;
}

class Scene;

class TrackTimer : public scene2d::CCLayer {
 public:
  explicit TrackTimer(Scene* scene) : scene_(scene) {}

  // Both labels made and hidden; count 3.
  bool init() override;
  // "3 " shown at once.
  void start();
  // A tick every 0.5 s.
  void scheduleTick();
  void tick(float dt);

  int32_t count() const { return count_; }
  scene2d::CCLabelTTF* countLabel() const { return countLabel_; }
  scene2d::CCLabelTTF* headline() const { return headline_; }

 private:
  void showCount();

  Scene* scene_;
  scene2d::CCLabelTTF* headline_ = nullptr;
  scene2d::CCLabelTTF* countLabel_ = nullptr;
  int32_t count_ = 3;
};
