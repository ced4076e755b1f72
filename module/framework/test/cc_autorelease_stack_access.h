// What tests read of CCAutoreleaseStack beyond its public face.
#pragma once

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"

namespace scene2d {

struct CCAutoreleaseStackTestAccess {
  static CCAutoreleasePool* getCurrentPool(const CCAutoreleaseStack& self) { return self.current_; }
  static uint32_t getPoolCount(const CCAutoreleaseStack& self) { return self.pools_->count(); }
};

}  // namespace scene2d
