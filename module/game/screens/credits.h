// Stand-in of the credits roll until it is built: an empty scene, and the
// run results it was asked for.
#pragma once

#include <vector>

#include "module/game/world/conditions/run_result.h"

namespace scene2d {
class CCScene;
}

class Credits {
 public:
  static scene2d::CCScene* createScene(RunResult result);

  // ---- stand-in only ----
  static std::vector<RunResult>& scenesMade();
};
