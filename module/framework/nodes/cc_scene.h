// The root node that the director runs: as large as the window, anchored
// at its centre, positioned by its lower-left corner.
#pragma once

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

class CCScene : public CCNode {
 public:
  CCScene();
  ~CCScene() override;

  // A new initialised scene, autoreleased; null when it cannot be
  // initialised.
  static CCScene* create();
  // Content size = the director's window size; false without a director.
  bool init();
};

}  // namespace scene2d
