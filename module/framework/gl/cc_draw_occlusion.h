// What the frame's later opaque draws leave of a draw. Before the scene
// draws, the director plans the frame (cc_occlusion_plan.h): each sprite,
// batch quad and colour layer gets its window box in frame pixels, and,
// walking back from the last draw, the pixels that later opaque draws
// cover again. A draw all of whose pixels are covered later is left out;
// one covered in bands at its edges is cut (scissored) to the rest. Every
// pixel left out is written again, whole, by an opaque draw after it, so
// the frame keeps its bits. Each planned draw checks, when it comes, that
// it draws what was planned: the scene may change while it is drawn (a
// menu item's draw shows and hides its images), and a frame whose draws
// no longer match its plan is drawn again whole.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scene2d {

// Frame pixels, y up, [x0, x1) x [y0, y1).
struct ccPixelBox {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool operator==(const ccPixelBox&) const = default;
};

// The pixels both boxes hold.
inline ccPixelBox ccBoxesMeet(const ccPixelBox& a, const ccPixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A GL scissor box (x, y, width, height) as the pixels it holds.
inline ccPixelBox ccScissorPixels(const int32_t scissor[4]) {
  return {scissor[0], scissor[1], scissor[0] + scissor[2], scissor[1] + scissor[3]};
}

// How far an edge the GPU places may stray from where it is computed, in
// pixels: the pixel centres within it of an edge count neither as covered
// nor as left uncovered.
inline constexpr float kCCEdgeMargin = 1.0f / 16;

// Along one axis, the first pixel and the end of the pixels whose centres
// surely lie inside the edges `from` and `to` (frame pixels).
inline int32_t ccFirstPixelInside(float from) { return int32_t(std::floor(from + kCCEdgeMargin - 0.5f)) + 1; }
inline int32_t ccEndOfPixelsInside(float to) { return int32_t(std::ceil(to - kCCEdgeMargin - 0.5f)); }

// The pixels later opaque draws cover: rows in slabs, each slab a sorted
// list of disjoint column runs. A region cleared and filled again, frame
// after frame, allocates nothing once it has grown to the frame's size.
class ccPixelRegion {
 public:
  void add(const ccPixelBox& box);
  // Whether every pixel of the box is in the region.
  bool covers(const ccPixelBox& box) const;
  // The least box holding every pixel of `box` outside the region: rows
  // covered across the box's width are cut from its top and bottom, then
  // columns covered down its remaining height from its sides.
  ccPixelBox crop(const ccPixelBox& box) const;
  // The crop, or, for a large box that the region covers in a corner or a
  // notch (a ground band that ends under a backdrop), the crops of its
  // rows below some row and of those from it up, when together they hold
  // an eighth fewer pixels: the lower box returned, the upper in `above`
  // (empty when the crop is not split).
  ccPixelBox cropInTwo(const ccPixelBox& box, ccPixelBox* above) const;
  void clear() {
    slabs_.clear();
    runs_.clear();
  }

 private:
  using Run = std::pair<int32_t, int32_t>;
  struct Slab {
    int32_t y0, y1;
    uint32_t first, count;  // its runs in the run list
  };
  const Slab* slabAt(int32_t y) const;
  // The run of the slab that holds the columns [x0, x1), else null.
  const Run* runHolding(const Slab& slab, int32_t x0, int32_t x1) const;
  std::vector<Slab> slabs_;  // by y, disjoint
  std::vector<Run> runs_;
  // What add() builds the next region in, then swaps in.
  std::vector<int32_t> ys_;
  std::vector<Slab> nextSlabs_;
  std::vector<Run> nextRuns_;
};

// What one draw of the frame does.
struct ccDrawOcclusion {
  bool hidden = false;   // nothing: every pixel is covered later
  bool cropped = false;  // only `shown` can show
  ccPixelBox shown;
  ccPixelBox shownAbove;  // a crop in two: drawn again in this box, above `shown`
  bool occluder = false;  // the plan counted on its pixels covering what lies below
  // The scissor the plan saw the draw under: a node's that clips its tree.
  bool scissored = false;
  int32_t scissor[4] = {};  // x, y, width, height
  // A batch: the runs (first, count) of its quads to draw, when some are
  // hidden.
  bool someQuadsHidden = false;
  std::vector<std::pair<uint32_t, uint32_t>> quadRuns;
  // What the plan read of the draw: its place in the frame's order (from
  // 1), its node's transform to the scene (a, b, c, d, tx, ty) and its
  // shape (ccDrawnShape).
  uint32_t order = 0;
  float placed[6] = {};
  std::vector<uint8_t> shape;
};

// What a draw is about to draw, as it sees it: its geometry in its node's
// space (a sprite's quad, a colour layer's size, a batch's quads), and
// whether its pixels are opaque and replace what lies below.
struct ccDrawnShape {
  const void* bytes = nullptr;
  size_t size = 0;
  bool opaque = false;
};

// Pixels the frame's draws fill, as planned: opaque and blended, before
// and after what the plan leaves out.
struct ccFrameFill {
  int64_t windowPixels = 0;
  int64_t opaquePixels = 0, blendedPixels = 0;          // drawn
  int64_t opaquePixelsAll = 0, blendedPixelsAll = 0;    // as asked for
};

// The frame's plan: one entry per planned drawer (a node). The entries
// outlive the frame they were planned for, marked with it: a frame
// planned after a clear uses the entries again instead of allocating them.
class ccFrameOcclusion {
 public:
  const ccDrawOcclusion* find(const void* drawer) const {
    if (live_ == 0) return nullptr;
    const auto found = entries_.find(drawer);
    return found == entries_.end() || found->second.frame != frame_ ? nullptr : &found->second.occlusion;
  }
  ccDrawOcclusion& entry(const void* drawer);
  void clear();
  bool empty() const { return live_ == 0; }
  // The drawer's entry when it is planned and drawn as planned: in the
  // frame's order, once, where and as the plan saw it, and, if the plan
  // counted on its pixels, still opaque; else null, and the plan is stale.
  const ccDrawOcclusion* reach(const void* drawer, const ccDrawnShape& shape);
  // The scene has been drawn: a planned occluder that never drew (hidden or
  // taken away while the frame was drawn) makes the plan stale.
  void finishDrawing();
  // The scene changed while it was drawn so that the plan no longer holds:
  // this frame must be drawn again whole.
  bool stale() const { return stale_; }
  // A draw found itself drawn otherwise than planned (an occluder, or a
  // draw planned under a clip, under another scissor; an occluder into a
  // framebuffer): the frame must be drawn again whole, and its scene from
  // now on.
  void checkDraw(const ccDrawOcclusion& entry);
  bool broken() const { return broken_; }
  ccFrameFill& fill() { return fill_; }
  const ccFrameFill& fill() const { return fill_; }

 private:
  friend struct ccFrameOcclusionTestAccess;
  struct Entry {
    uint32_t frame = 0;  // the plan it belongs to
    bool reached = false;
    ccDrawOcclusion occlusion;
  };
  std::unordered_map<const void*, Entry> entries_;
  uint32_t frame_ = 1;
  size_t live_ = 0, lastLive_ = 0;  // entries of this plan, of the one before
  bool broken_ = false;
  bool stale_ = false;
  uint32_t lastOrder_ = 0;  // of the last draw reached; 0 before the first
  ccFrameFill fill_;
};

ccFrameOcclusion& ccTheFrameOcclusion();

// Whether frames are planned (on; the tests and the benchmarks draw frames
// with it off to compare).
bool& ccOcclusionCulling();

// The draw's entry when it is planned and drawn as planned (reach), after
// checking the scissor and framebuffer it is drawn under.
const ccDrawOcclusion* ccOcclusionOf(const void* drawer, const ccDrawnShape& shape);

// The scissor on the draw's crop (or on a box), inside the scissor the
// draw is under, for the scope's life; then the scissor as it was (box and
// switch).
class ccCropScope {
 public:
  explicit ccCropScope(const ccDrawOcclusion* occlusion);
  explicit ccCropScope(const ccPixelBox& box);
  ~ccCropScope();
  ccCropScope(const ccCropScope&) = delete;
  ccCropScope& operator=(const ccCropScope&) = delete;

 private:
  bool on_ = false;
  bool enclosingOn_ = false;
  int32_t enclosing_[4] = {};
};

// Runs `draw` in the draw's crop, and once more in the upper box of a crop
// in two.
template <class Draw>
void ccDrawInCrop(const ccDrawOcclusion* occlusion, Draw&& draw) {
  {
    const ccCropScope crop(occlusion);
    draw();
  }
  if (occlusion && !occlusion->shownAbove.empty()) {
    const ccCropScope crop(occlusion->shownAbove);
    draw();
  }
}

}  // namespace scene2d
