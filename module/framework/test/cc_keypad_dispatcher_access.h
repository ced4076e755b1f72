// What tests read of CCKeypadDispatcher beyond its public face.
#pragma once

#include "module/framework/input/cc_keypad_dispatcher.h"

namespace scene2d {

struct CCKeypadDispatcherTestAccess {
  static CCArray* getHandlers(const CCKeypadDispatcher& self) { return self.handlers_; }
};

}  // namespace scene2d
