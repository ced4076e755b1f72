// What tests read of CCTransitionScene beyond its public face.
#pragma once

#include "module/framework/transitions/cc_transition_scene.h"

namespace scene2d {

struct CCTransitionSceneTestAccess {
  static CCScene* getOutScene(const CCTransitionScene& self) { return self.outScene_; }
  static bool isInSceneOnTop(const CCTransitionScene& self) { return self.isInSceneOnTop_; }
};

}  // namespace scene2d
