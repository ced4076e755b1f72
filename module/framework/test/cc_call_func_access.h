// What tests read of CCCallFunc beyond its public face.
#pragma once

#include "module/framework/actions/cc_call_func.h"

namespace scene2d {

struct CCCallFuncTestAccess {
  static CCObject* getSelectorTarget(const CCCallFunc& self) { return self.selectorTarget_; }
};

}  // namespace scene2d
