// What tests read of RunContainer beyond its public face.
#pragma once

#include "module/game/screens/widgets/run_container.h"

struct RunContainerTestAccess {
  static int rows(const RunContainer& self) { return self.rows_; }
  static scene2d::CCLayer* textNode(const RunContainer& self) { return self.text_; }
  static scene2d::CCLabelTTF* captionLabel(const RunContainer& self) { return self.captionLabel_; }
  // These two call the container's own member functions instead of reading a field, so each value
  // is computed at the moment of the call.
  static float wrapY(const RunContainer& self) { return self.wrapY(); }
  static float limitY(const RunContainer& self) { return self.limitY(); }
};
