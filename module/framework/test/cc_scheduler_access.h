// What tests read of CCScheduler beyond its public face.
#pragma once

#include "module/framework/director/cc_scheduler.h"

namespace scene2d {

struct CCSchedulerTestAccess {
  static float getTimeScale(const CCScheduler& self) { return self.timeScale_; }
};

}  // namespace scene2d
