// What tests read of MoveTransition beyond its public face.
#pragma once

#include "module/game/body/moves/move_transition.h"

struct MoveTransitionTestAccess {
  static const std::vector<int16_t>& sides(const MoveTransition& self) { return self.sides_; }
  // Unset (above 3.4e37) when the transition places no requirement.
  static float insideH(const MoveTransition& self) { return self.insideH_; }
  static float insideV(const MoveTransition& self) { return self.insideV_; }
};
