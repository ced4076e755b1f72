// What tests read of CCMoveTo beyond its public face.
#pragma once

#include "module/framework/actions/cc_move_to.h"

namespace scene2d {

struct CCMoveToTestAccess {
  static const CCPoint& getEndPosition(const CCMoveTo& self) { return self.end_; }
};

}  // namespace scene2d
