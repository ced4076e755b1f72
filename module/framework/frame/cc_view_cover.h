// How much of the view one node covers this frame: drawn in the scene
// that is drawn, through a visible chain of plainly placed nodes (no
// depth, camera or grid), with opaque pixels over a band of the view (all
// of it, as a rule). Every pixel there comes from it, whatever the frame
// held before, so the frame's colour clear is left out there.
#pragma once

#include "module/framework/base/cc_size.h"
#include "module/framework/gl/cc_frame_clear.h"

namespace scene2d {

class CCNode;
class CCEGLViewProtocol;

// Whether nothing but the node's own place, angle and scale changes where
// it draws: no depth, no camera that moved (a transition leaves each scene
// it showed a camera at rest) and no grid.
bool ccPlacedPlainly(CCNode* node);

// A band of the window: its whole extent along one axis, [from, to)
// across the other, in window points.
struct ccCoverBand {
  int across = 1;  // 0: the band's sides are columns (x), 1: rows (y)
  float from = 0.0f, to = 0.0f;
};

// Whether a standalone sprite or a colour layer `cover`, or a layer of
// backdrop tiles side by side, fills a band of the view of `window`
// points with opaque pixels, shown through `view` (its view port may be
// larger than the frame, never smaller), when `scene` is drawn: the
// widest such band. A backdrop zoomed out until it no longer reaches the
// window's edges still fills the band between them.
bool ccViewCoverBand(CCNode* cover, const CCNode* scene, const CCSize& window, const CCEGLViewProtocol& view,
                     ccCoverBand* band);

// The clear of a frame whose cover fills `band` of the view shown through
// `view`: the colour only in the frame's pixels whose centres the band
// leaves out, on either side of it (all of it for a band too thin to hold
// a pixel), and the depth only while a depth test reads it.
ccFrameClear ccClearBesideBand(const ccCoverBand& band, const CCEGLViewProtocol& view, bool depthTest);

// Whether a covered frame leaves its colour clear out (on; the tests and
// the benchmarks draw frames with it off to compare).
bool& ccCoverSkipsClear();

}  // namespace scene2d
