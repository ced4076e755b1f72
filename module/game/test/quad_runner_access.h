// What tests read of QuadRunner beyond its public face.
#pragma once

#include <vector>

#include "module/game/stage/quad_runner.h"

struct QuadRunnerTestAccess {
  // The real frame's corners while a look-ahead runs; empty otherwise.
  static const std::vector<Point3D>& keptCorners(const QuadRunner& self) { return self.keptCorners_; }
  // The quad's displacement per frame at the end of the last look-ahead.
  static const Point3D& lookAheadStep(const QuadRunner& self) { return self.lookAheadStep_; }
};
