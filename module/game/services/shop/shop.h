// Stand-in of the shop until it is built: an empty scene, and a count of
// the scenes asked for.
#pragma once

namespace scene2d {
class CCScene;
}

class Shop {
 public:
  static scene2d::CCScene* createScene();

  // ---- stand-in only ----
  static int& created();
};
