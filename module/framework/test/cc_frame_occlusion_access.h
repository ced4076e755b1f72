// What tests read of the frame's plan beyond its public face.
#pragma once

#include <algorithm>
#include <cstdint>

#include "module/framework/gl/cc_draw_occlusion.h"

namespace scene2d {

struct ccFrameOcclusionTestAccess {
  // A hash of everything the latest plan read and decided (the one in
  // force, else the last one cleared, whose entries stay until the next),
  // entry by entry, in no particular order: two plans of one hash leave out
  // the same pixels of the same draws. 0 for a plan that leaves nothing out
  // or whose entries are gone.
  static uint64_t signature(const ccFrameOcclusion& self) {
    uint32_t latest = 0;
    for (const auto& [drawer, e] : self.entries_) latest = std::max(latest, e.frame);
    bool leavesOut = false;
    for (const auto& [drawer, e] : self.entries_)
      leavesOut = leavesOut || (e.frame == latest && (e.occlusion.hidden || e.occlusion.cropped ||
                                                     e.occlusion.someQuadsHidden));
    if (!leavesOut) return 0;
    uint64_t all = 0;
    for (const auto& [drawer, e] : self.entries_) {
      if (e.frame != latest) continue;
      const ccDrawOcclusion& o = e.occlusion;
      uint64_t h = 14695981039346656037ull;
      const auto mix = [&h](const void* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
      };
      const bool flags[5] = {o.hidden, o.cropped, o.occluder, o.scissored, o.someQuadsHidden};
      mix(&drawer, sizeof drawer);
      mix(flags, sizeof flags);
      mix(&o.shown, sizeof o.shown);
      mix(&o.shownAbove, sizeof o.shownAbove);
      mix(o.scissor, sizeof o.scissor);
      mix(&o.order, sizeof o.order);
      mix(o.placed, sizeof o.placed);
      mix(o.shape.data(), o.shape.size());
      mix(o.quadRuns.data(), o.quadRuns.size() * sizeof o.quadRuns[0]);
      all += h;
    }
    return all == 0 ? 1 : all;
  }
};

}  // namespace scene2d
