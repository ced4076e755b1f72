// What tests read of CCScheduler beyond its public face.
#pragma once

#include "module/framework/scheduler/cc_scheduler.h"

namespace scene2d {

struct CCSchedulerTestAccess {
  static float getTimeScale(const CCScheduler& self) { return self.timeScale_; }
  static void setTimeScale(CCScheduler& self, float scale) { self.timeScale_ = scale; }
};

}  // namespace scene2d
