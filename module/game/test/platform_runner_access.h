// What tests read of PlatformRunner beyond its public face.
#pragma once

#include "module/game/world/runners/platform_runner.h"

struct PlatformRunnerTestAccess {
  static Figure_quad* debugFigure(const PlatformRunner& self) { return self.debugFigure_; }
};
