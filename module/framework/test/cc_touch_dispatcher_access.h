// What tests read of CCTouchDispatcher beyond its public face.
#pragma once

#include "module/framework/input/cc_touch_dispatcher.h"

namespace scene2d {

struct CCTouchDispatcherTestAccess {
  static bool isDispatchEvents(const CCTouchDispatcher& self) { return self.dispatchEvents_; }
  static CCArray* getTargetedHandlers(const CCTouchDispatcher& self) { return self.targetedHandlers_; }
  static CCArray* getStandardHandlers(const CCTouchDispatcher& self) { return self.standardHandlers_; }
};

}  // namespace scene2d
