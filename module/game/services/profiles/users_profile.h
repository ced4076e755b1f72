// Stand-in of the profiles screen until it is built: an empty scene, and a count of
// the scenes asked for.
#pragma once

namespace scene2d {
class CCScene;
}

class UsersProfile {
 public:
  static scene2d::CCScene* createScene();

  // ---- stand-in only ----
  static int& created();
};
