// What tests read of Figure_quad beyond its public face.
#pragma once

#include "module/game/world/debug/figure_quad.h"

struct FigureQuadTestAccess {
  static const scene2d::ccColor3B& fillColor(const Figure_quad& self) { return self.fillColor_; }
};
