// Whether one node covers the whole view this frame: drawn in the scene
// that is drawn, through a visible chain of plainly placed nodes (no
// depth, camera or grid), with opaque pixels over a rectangle that holds
// the view. Every pixel then comes from it, whatever the frame held
// before, so the frame's colour clear can be left out.
#pragma once

#include "module/framework/base/cc_size.h"

namespace scene2d {

class CCNode;
class CCEGLViewProtocol;

// Whether nothing but the node's own place, angle and scale changes where
// it draws: no depth, no camera that moved (a transition leaves each scene
// it showed a camera at rest) and no grid.
bool ccPlacedPlainly(CCNode* node);

// Whether a standalone sprite or a colour layer `cover` covers the view of
// `window` points, shown through `view` (its view port may be larger than
// the frame, never smaller), when `scene` is drawn.
bool ccCoversView(CCNode* cover, const CCNode* scene, const CCSize& window, const CCEGLViewProtocol& view);

// Whether a covered frame leaves its colour clear out (on; the tests and
// the benchmarks draw frames with it off to compare).
bool& ccCoverSkipsClear();

}  // namespace scene2d
