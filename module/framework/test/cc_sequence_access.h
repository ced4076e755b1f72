// What tests read of CCSequence beyond its public face.
#pragma once

#include "module/framework/actions/cc_sequence.h"

namespace scene2d {

struct CCSequenceTestAccess {
  // The first (0) or second (1) of the two actions it holds.
  static CCFiniteTimeAction* getAction(const CCSequence& self, int index) { return self.actions_[index]; }
};

}  // namespace scene2d
