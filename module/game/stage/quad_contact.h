// How a body's detector meets a quad body this frame: the crossings of the
// path of each probe end since last frame and of the probe itself with the
// quad's edges, the kind of contact they make, and whether an end lies
// inside.
#pragma once

#include <cstdint>
#include <vector>

#include "module/game/stage/quad_hit.h"

struct QuadContact {
  std::vector<QuadHit> hitsEnd1;
  std::vector<QuadHit> hitsEnd0;
  std::vector<QuadHit> hitsSegment;
  // 1 both ends crossed an edge, 2 only end 1, 3 only end 0, 4 the probe
  // itself crosses one, 5 an end lies inside.
  int32_t kind = 0;
  bool endInside = false;
};
