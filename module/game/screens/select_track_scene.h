// Stand-in of the mode and track selection until it is built: an empty
// scene, and the arguments of each one asked for.
#pragma once

#include <vector>

namespace scene2d {
class CCScene;
}

class Select_trackScene {
 public:
  // The selection of the current location: on its story tab, or on the
  // tab last used there; autoreleased.
  static scene2d::CCScene* createScene(bool storyFirst);

  // ---- stand-in only ----
  static std::vector<bool>& scenesMade();
};
