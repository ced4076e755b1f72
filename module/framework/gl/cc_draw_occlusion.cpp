#include "module/framework/gl/cc_draw_occlusion.h"

#include <algorithm>
#include <cstring>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_state.h"
#include "module/framework/gl/cc_gl_matrix.h"

namespace scene2d {

// ---- the region ----

void ccPixelRegion::add(const ccPixelBox& box) {
  if (box.empty()) return;
  // Every slab boundary and the box's: between two neighbours the runs
  // are those of the old slab there, with the box's columns where it lies.
  ys_.clear();
  ys_.push_back(box.y0);
  ys_.push_back(box.y1);
  for (const Slab& s : slabs_) {
    ys_.push_back(s.y0);
    ys_.push_back(s.y1);
  }
  std::sort(ys_.begin(), ys_.end());
  ys_.erase(std::unique(ys_.begin(), ys_.end()), ys_.end());
  nextSlabs_.clear();
  nextRuns_.clear();
  const Run boxRun{box.x0, box.x1};
  size_t old = 0;
  for (size_t i = 0; i + 1 < ys_.size(); ++i) {
    const int32_t y0 = ys_[i], y1 = ys_[i + 1];
    while (old < slabs_.size() && slabs_[old].y1 <= y0) ++old;
    const size_t first = nextRuns_.size();
    // In column order, each run joined to the one before when they touch.
    const auto place = [&](const Run& run) {
      if (nextRuns_.size() > first && run.first <= nextRuns_.back().second)
        nextRuns_.back().second = std::max(nextRuns_.back().second, run.second);
      else
        nextRuns_.push_back(run);
    };
    bool boxPlaced = !(y0 >= box.y0 && y1 <= box.y1);
    if (old < slabs_.size() && slabs_[old].y0 <= y0) {
      const Slab& from = slabs_[old];
      for (uint32_t r = from.first; r < from.first + from.count; ++r) {
        if (!boxPlaced && boxRun < runs_[r]) {
          place(boxRun);
          boxPlaced = true;
        }
        place(runs_[r]);
      }
    }
    if (!boxPlaced) place(boxRun);
    const uint32_t count = uint32_t(nextRuns_.size() - first);
    if (count == 0) continue;
    if (!nextSlabs_.empty()) {
      Slab& below = nextSlabs_.back();
      if (below.y1 == y0 && below.count == count &&
          std::equal(nextRuns_.begin() + below.first, nextRuns_.begin() + below.first + count,
                     nextRuns_.begin() + first)) {
        below.y1 = y1;
        nextRuns_.resize(first);
        continue;
      }
    }
    nextSlabs_.push_back(Slab{y0, y1, uint32_t(first), count});
  }
  slabs_.swap(nextSlabs_);
  runs_.swap(nextRuns_);
}

const ccPixelRegion::Slab* ccPixelRegion::slabAt(int32_t y) const {
  for (const Slab& s : slabs_) {
    if (s.y0 > y) return nullptr;
    if (y < s.y1) return &s;
  }
  return nullptr;
}

const ccPixelRegion::Run* ccPixelRegion::runHolding(const Slab& slab, int32_t x0, int32_t x1) const {
  for (uint32_t r = slab.first; r < slab.first + slab.count; ++r)
    if (runs_[r].first <= x0 && x1 <= runs_[r].second) return &runs_[r];
  return nullptr;
}

bool ccPixelRegion::covers(const ccPixelBox& box) const {
  if (box.empty()) return true;
  int32_t y = box.y0;
  while (y < box.y1) {
    const Slab* s = slabAt(y);
    if (!s || !runHolding(*s, box.x0, box.x1)) return false;
    y = s->y1;
  }
  return true;
}

ccPixelBox ccPixelRegion::crop(const ccPixelBox& box) const {
  ccPixelBox b = box;
  if (b.empty()) return b;
  // Rows covered across the width, from the bottom and from the top.
  for (const Slab* s; b.y0 < b.y1 && (s = slabAt(b.y0)) && runHolding(*s, b.x0, b.x1);) b.y0 = std::min(s->y1, b.y1);
  for (const Slab* s; b.y0 < b.y1 && (s = slabAt(b.y1 - 1)) && runHolding(*s, b.x0, b.x1);)
    b.y1 = std::max(s->y0, b.y0);
  if (b.empty()) return b;
  // Columns covered down the remaining height, from the left and the
  // right: each row's run at the side, the narrowest of them.
  int32_t left = b.x1, right = b.x0;
  for (int32_t y = b.y0; y < b.y1;) {
    const Slab* s = slabAt(y);
    const auto* atLeft = s ? runHolding(*s, b.x0, b.x0 + 1) : nullptr;
    const auto* atRight = s ? runHolding(*s, b.x1 - 1, b.x1) : nullptr;
    left = std::min(left, atLeft ? atLeft->second : b.x0);
    right = std::max(right, atRight ? atRight->first : b.x1);
    if (!s) break;
    y = s->y1;
  }
  b.x0 = std::max(b.x0, std::min(left, b.x1));
  b.x1 = std::min(b.x1, std::max(right, b.x0));
  return b;
}

ccPixelBox ccPixelRegion::cropInTwo(const ccPixelBox& box, ccPixelBox* above) const {
  // Below this a second draw costs more than the pixels it saves.
  constexpr int64_t kLeastSplitPixels = 1 << 16;
  *above = {};
  const ccPixelBox whole = crop(box);
  const int64_t area = whole.area();
  if (area < kLeastSplitPixels) return whole;
  ccPixelBox lower = whole;
  int64_t least = area - area / 8;  // what a split must come under
  for (const Slab& s : slabs_) {
    for (const int32_t y : {s.y0, s.y1}) {
      if (y <= whole.y0 || y >= whole.y1) continue;
      const ccPixelBox below = crop({whole.x0, whole.y0, whole.x1, y});
      const ccPixelBox upper = crop({whole.x0, y, whole.x1, whole.y1});
      if (below.area() + upper.area() >= least) continue;
      least = below.area() + upper.area();
      lower = below;
      *above = upper;
    }
  }
  if (lower.empty()) {
    lower = *above;
    *above = {};
  }
  return lower;
}

// ---- the frame's plan ----

ccDrawOcclusion& ccFrameOcclusion::entry(const void* drawer) {
  Entry& e = entries_[drawer];
  if (e.frame != frame_) {
    // An entry of an earlier plan: its lists keep their room.
    std::vector<std::pair<uint32_t, uint32_t>> runs = std::move(e.occlusion.quadRuns);
    std::vector<uint8_t> shape = std::move(e.occlusion.shape);
    runs.clear();
    shape.clear();
    e.occlusion = ccDrawOcclusion{};
    e.occlusion.quadRuns = std::move(runs);
    e.occlusion.shape = std::move(shape);
    e.frame = frame_;
    e.reached = false;
    ++live_;
  }
  return e.occlusion;
}

void ccFrameOcclusion::clear() {
  // Drawers come and go with the scenes: entries of drawers not planned
  // for a while go when they far outnumber a plan's.
  if (live_ > 0) lastLive_ = live_;
  if (entries_.size() > 4 * std::max<size_t>(lastLive_, 64)) entries_.clear();
  ++frame_;
  if (frame_ == 0) {  // wrapped: no entry may seem to belong to the new plan
    entries_.clear();
    frame_ = 1;
  }
  live_ = 0;
  broken_ = stale_ = false;
  lastOrder_ = 0;
}

namespace {

bool drawnAsPlanned(const ccDrawOcclusion& o, const ccDrawnShape& shape) {
  if (o.occluder && !shape.opaque) return false;
  if (shape.size != o.shape.size() || (shape.size > 0 && std::memcmp(shape.bytes, o.shape.data(), shape.size) != 0))
    return false;
  // The model-view matrix carries the node's transform to the scene,
  // computed as the plan computed it.
  ccMat4 m;
  ccGLGetMatrix(qkgl::GL_MODELVIEW, &m);
  const float now[6] = {m.mat[0], m.mat[1], m.mat[4], m.mat[5], m.mat[12], m.mat[13]};
  return std::equal(now, now + 6, o.placed);
}

}  // namespace

const ccDrawOcclusion* ccFrameOcclusion::reach(const void* drawer, const ccDrawnShape& shape) {
  if (live_ == 0 || stale_) return nullptr;
  const auto found = entries_.find(drawer);
  if (found == entries_.end() || found->second.frame != frame_) return nullptr;
  Entry& e = found->second;
  // A draw come again, or out of order, finds the last order at or past
  // its own.
  if (e.occlusion.order <= lastOrder_ || !drawnAsPlanned(e.occlusion, shape)) {
    stale_ = true;
    return nullptr;
  }
  e.reached = true;
  lastOrder_ = e.occlusion.order;
  return &e.occlusion;
}

void ccFrameOcclusion::finishDrawing() {
  if (live_ == 0 || stale_) return;
  for (const auto& [drawer, e] : entries_)
    if (e.frame == frame_ && e.occlusion.occluder && !e.reached) {
      stale_ = true;
      return;
    }
}

void ccFrameOcclusion::checkDraw(const ccDrawOcclusion& entry) {
  // A draw outside any clip that covers nothing shows whatever it draws.
  if (broken_ || !(entry.occluder || entry.scissored)) return;
  const QkGLState* s = QkGLShadow();
  if (!s || s->capabilities[QK_GL_CAP_SCISSOR_TEST] != entry.scissored ||
      (entry.scissored && !std::equal(s->scissor, s->scissor + 4, entry.scissor)) ||
      (entry.occluder && QkGLFramebufferIsBound()))
    broken_ = true;
}

ccFrameOcclusion& ccTheFrameOcclusion() {
  static ccFrameOcclusion plan;
  return plan;
}

bool& ccOcclusionCulling() {
  static bool on = true;
  return on;
}

const ccDrawOcclusion* ccOcclusionOf(const void* drawer, const ccDrawnShape& shape) {
  ccFrameOcclusion& plan = ccTheFrameOcclusion();
  const ccDrawOcclusion* entry = plan.reach(drawer, shape);
  if (entry) plan.checkDraw(*entry);
  return entry;
}

ccCropScope::ccCropScope(const ccDrawOcclusion* occlusion)
    : ccCropScope(occlusion && occlusion->cropped ? occlusion->shown : ccPixelBox{}) {}

ccCropScope::ccCropScope(const ccPixelBox& box) {
  if (box.empty()) return;
  // The crop stays inside a clip the draw is under, and the clip comes
  // back after it: a node that clips its tree draws more after this draw.
  // (Nothing is planned, so nothing cropped, without the state's shadow.)
  const QkGLState* s = QkGLShadow();
  if (!s) return;
  on_ = true;
  enclosingOn_ = s->capabilities[QK_GL_CAP_SCISSOR_TEST];
  std::copy(s->scissor, s->scissor + 4, enclosing_);
  const ccPixelBox b = enclosingOn_ ? ccBoxesMeet(box, ccScissorPixels(enclosing_)) : box;
  if (!enclosingOn_) qkgl::glEnable(qkgl::GL_SCISSOR_TEST);
  qkgl::glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
}

ccCropScope::~ccCropScope() {
  if (!on_) return;
  qkgl::glScissor(enclosing_[0], enclosing_[1], enclosing_[2], enclosing_[3]);
  if (!enclosingOn_) qkgl::glDisable(qkgl::GL_SCISSOR_TEST);
}

}  // namespace scene2d
