// A scene that replaces the running scene by another over time. It enters
// and leaves the scenes it holds itself, so the director sends the scenes
// on either side of it no enter or exit calls.
#pragma once

#include "module/framework/nodes/cc_scene.h"

namespace scene2d {

class CCTransitionScene : public CCScene {
 public:
  CCTransitionScene() = default;
};

}  // namespace scene2d
