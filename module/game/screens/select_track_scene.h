// Stand-in of the mode and track selection until it is built: an empty
// scene, and the arguments of the scenes asked for.
#pragma once

#include <vector>

namespace scene2d {
class CCScene;
}

class Select_trackScene {
 public:
  static scene2d::CCScene* createScene(bool purgeTextures);

  // ---- stand-in only ----
  static std::vector<bool>& created();
};
