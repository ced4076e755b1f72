// What tests read of CCIMEDispatcher beyond its public face.
#pragma once

#include "module/framework/input/cc_ime_dispatcher.h"

namespace scene2d {

struct CCIMEDispatcherTestAccess {
  static CCIMEDelegate* activeDelegate(const CCIMEDispatcher& self) { return self.active_; }
};

}  // namespace scene2d
