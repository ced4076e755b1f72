// Stand-in of the options screen until it is built: an empty scene, and a count of
// the scenes asked for.
#pragma once

namespace scene2d {
class CCScene;
}

class OptionDialog {
 public:
  static scene2d::CCScene* createScene();

  // ---- stand-in only ----
  static int& created();
};
