// A picture of the level. Stand-in until the visual runners are built: its
// sprite and whether it shows only until its set's trigger fires.
#pragma once

#include "module/game/world/runners/runner.h"

namespace scene2d {
class CCSprite;
}

class VisualRunner : public Runner {
 public:
  VisualRunner() : Runner(Point3D{}) {}
  scene2d::CCSprite* sprite() const { return spriteNode; }
  // Image Type 2: shown until its set's trigger fires.
  bool isTriggerImage() const { return type == 2; }

  // ---- stand-in only ----
  scene2d::CCSprite* spriteNode = nullptr;
  int type = 0;
};
