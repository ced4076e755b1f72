// Stand-in of the end-of-run screen until it is built: an empty scene, and
// the results it was asked to show.
#pragma once

#include <vector>

#include "module/game/world/conditions/run_result.h"

namespace scene2d {
class CCScene;
}

class EndGameScene {
 public:
  static scene2d::CCScene* createScene(RunResult result);

  // ---- stand-in only ----
  static std::vector<RunResult>& shown();
};
