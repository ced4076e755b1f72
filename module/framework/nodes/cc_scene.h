// The root node that the director runs: as large as the window.
#pragma once

#include "module/framework/nodes/cc_node.h"

namespace scene2d {

class CCScene : public CCNode {
 public:
  CCScene() = default;

  // A new initialised scene, autoreleased.
  static CCScene* create();
  // Content size = the director's window size. True.
  bool init();
};

}  // namespace scene2d
