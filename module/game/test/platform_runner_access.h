// What tests read of PlatformRunner beyond its public face.
#pragma once

#include "module/game/world/runners/platform_runner.h"

struct PlatformRunnerTestAccess {
  static Figure_quad* debugFigure(const PlatformRunner& self) { return self.debugFigure_; }
  // Attached by the debug display only.
  static void setDebugFigure(PlatformRunner& self, Figure_quad* figure) { self.debugFigure_ = figure; }
};
