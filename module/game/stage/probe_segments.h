// What a quad body reads of a body's contact probe: this frame's segment,
// last frame's, this frame's ends carried onto last frame's line (the
// sweep), and the axis the probe lies across. The segments belong to the
// probe; this only points at them.
#pragma once

#include "module/game/base/segment3d.h"

enum class ProbeAxis { kHorizontal, kVertical, kNone };

struct ProbeSegments {
  const Segment3D& now;
  const Segment3D& previous;
  const Segment3D& sweep;
  ProbeAxis axis;
};
