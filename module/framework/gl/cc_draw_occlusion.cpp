#include "module/framework/gl/cc_draw_occlusion.h"

#include <algorithm>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_state.h"

namespace scene2d {

// ---- the region ----

void ccPixelRegion::add(const ccPixelBox& box) {
  if (box.empty()) return;
  // Every slab boundary and the box's: between two neighbours the runs
  // are those of the old slab there, with the box's columns where it lies.
  std::vector<int32_t> ys = {box.y0, box.y1};
  for (const Slab& s : slabs_) {
    ys.push_back(s.y0);
    ys.push_back(s.y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Slab> out;
  size_t old = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int32_t y0 = ys[i], y1 = ys[i + 1];
    while (old < slabs_.size() && slabs_[old].y1 <= y0) ++old;
    Slab slab{y0, y1, {}};
    if (old < slabs_.size() && slabs_[old].y0 <= y0) slab.runs = slabs_[old].runs;
    if (y0 >= box.y0 && y1 <= box.y1) {
      slab.runs.emplace_back(box.x0, box.x1);
      std::sort(slab.runs.begin(), slab.runs.end());
      std::vector<std::pair<int32_t, int32_t>> merged;
      for (const auto& run : slab.runs) {
        if (!merged.empty() && run.first <= merged.back().second)
          merged.back().second = std::max(merged.back().second, run.second);
        else
          merged.push_back(run);
      }
      slab.runs = std::move(merged);
    }
    if (slab.runs.empty()) continue;
    if (!out.empty() && out.back().y1 == y0 && out.back().runs == slab.runs)
      out.back().y1 = y1;
    else
      out.push_back(std::move(slab));
  }
  slabs_ = std::move(out);
}

const ccPixelRegion::Slab* ccPixelRegion::slabAt(int32_t y) const {
  for (const Slab& s : slabs_) {
    if (s.y0 > y) return nullptr;
    if (y < s.y1) return &s;
  }
  return nullptr;
}

const std::pair<int32_t, int32_t>* ccPixelRegion::runHolding(const Slab& slab, int32_t x0, int32_t x1) {
  for (const auto& run : slab.runs)
    if (run.first <= x0 && x1 <= run.second) return &run;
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

// ---- the frame's plan ----

void ccFrameOcclusion::checkOccluder(const ccDrawOcclusion& entry) {
  if (!entry.occluder || broken_) return;
  const QkGLState* s = QkGLShadow();
  if (!s || s->capabilities[QK_GL_CAP_SCISSOR_TEST] || QkGLFramebufferIsBound()) broken_ = true;
}

ccFrameOcclusion& ccTheFrameOcclusion() {
  static ccFrameOcclusion plan;
  return plan;
}

bool& ccOcclusionCulling() {
  static bool on = true;
  return on;
}

const ccDrawOcclusion* ccOcclusionOf(const void* drawer) {
  ccFrameOcclusion& plan = ccTheFrameOcclusion();
  const ccDrawOcclusion* entry = plan.find(drawer);
  if (entry) plan.checkOccluder(*entry);
  return entry;
}

ccCropScope::ccCropScope(const ccDrawOcclusion* occlusion) {
  if (!occlusion || !occlusion->cropped) return;
  on_ = true;
  const ccPixelBox& b = occlusion->shown;
  qkgl::glEnable(qkgl::GL_SCISSOR_TEST);
  qkgl::glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

ccCropScope::~ccCropScope() {
  if (on_) qkgl::glDisable(qkgl::GL_SCISSOR_TEST);
}

}  // namespace scene2d
