// The refresh grid a swap keeps to where the library presents at once:
// when each copy starts and which refresh it ends at, frames on time,
// late, very late and with other intervals; how far ahead the copy starts.
#include <gtest/gtest.h>

#include "host/devices/gl/gl_swap_pacing.h"

namespace {

constexpr int64_t kRefresh = 16'000'000;  // ns; a round refresh keeps the cases readable
constexpr int64_t kMs = 1'000'000;

// How long before its refresh a frame on time starts its copy.
int64_t copyLead(const qvoSwapPacer& pacer) {
  qvoSwapPacer probe = pacer;
  probe.setInterval(0);
  probe.setInterval(1);
  probe.plan(0);
  const qvoSwapPacer::Present present = probe.plan(0);
  return present.refreshAt - present.copyAt;
}

// A pacer whose copies have been `copyMs` long: the copy starts that much
// (and a margin) ahead of its refresh.
qvoSwapPacer pacerWithCopies(int64_t copyNs) {
  qvoSwapPacer pacer(kRefresh);
  for (int i = 0; i < 4; ++i) pacer.noteCopy(copyNs);
  return pacer;
}

TEST(SwapPacer, FramesOnTimeEndTheirCopiesAtSuccessiveRefreshes) {
  qvoSwapPacer pacer = pacerWithCopies(4 * kMs);
  const int64_t lead = copyLead(pacer);
  ASSERT_GT(lead, 4 * kMs);
  const qvoSwapPacer::Present first = pacer.plan(100 * kMs);
  EXPECT_EQ(first.copyAt, 100 * kMs);  // the first swap anchors the grid
  EXPECT_EQ(first.refreshAt, -1);
  const qvoSwapPacer::Present second = pacer.plan(105 * kMs);
  EXPECT_EQ(second.refreshAt, 116 * kMs);
  EXPECT_EQ(second.copyAt, 116 * kMs - lead);
  const qvoSwapPacer::Present third = pacer.plan(116 * kMs + 3 * kMs);
  EXPECT_EQ(third.refreshAt, 132 * kMs);
  EXPECT_EQ(third.copyAt, 132 * kMs - lead);
}

TEST(SwapPacer, ALateFramePresentsAtOnceAndTheNextKeepsToTheGrid) {
  struct Case {
    const char* what;
    int64_t askedAfterAnchor;  // when the late frame asks, from the anchor
    int64_t nextRefresh;       // the refresh the following frame aims at
  };
  // Anchor at 0; the frame after aims at 16 ms, its copy starting about
  // 4 ms earlier.
  const Case cases[] = {
      {"too late to copy by its refresh", 14 * kMs, 32 * kMs},
      {"past its refresh", 20 * kMs, 32 * kMs},
      {"past the next refresh too: no burst to catch up", 45 * kMs, 64 * kMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvoSwapPacer pacer = pacerWithCopies(4 * kMs);
    pacer.plan(0);
    const qvoSwapPacer::Present late = pacer.plan(c.askedAfterAnchor);
    EXPECT_EQ(late.copyAt, c.askedAfterAnchor);
    EXPECT_EQ(late.refreshAt, -1);
    const qvoSwapPacer::Present next = pacer.plan(c.askedAfterAnchor + 5 * kMs);
    EXPECT_EQ(next.refreshAt, c.nextRefresh);
  }
}

TEST(SwapPacer, TheIntervalCountsRefreshesAndZeroPresentsAtOnce) {
  qvoSwapPacer pacer = pacerWithCopies(2 * kMs);
  pacer.setInterval(2);
  pacer.plan(0);
  EXPECT_EQ(pacer.plan(3 * kMs).refreshAt, 2 * kRefresh);
  EXPECT_EQ(pacer.plan(2 * kRefresh + 3 * kMs).refreshAt, 4 * kRefresh);

  pacer.setInterval(0);
  for (const int64_t at : {4 * kRefresh + kMs, 4 * kRefresh + 2 * kMs}) {
    const qvoSwapPacer::Present present = pacer.plan(at);
    EXPECT_EQ(present.copyAt, at);
    EXPECT_EQ(present.refreshAt, -1);
  }
  // Back to 1: a new grid from the next swap.
  pacer.setInterval(1);
  EXPECT_EQ(pacer.plan(5 * kRefresh + 7 * kMs).refreshAt, -1);
  EXPECT_EQ(pacer.plan(5 * kRefresh + 9 * kMs).refreshAt, 6 * kRefresh + 7 * kMs);

  pacer.setInterval(-3);
  EXPECT_EQ(pacer.interval(), 0);
}

TEST(SwapPacer, TheCopyStartsAheadByNearlyTheLongestRecentCopy) {
  qvoSwapPacer pacer(kRefresh);
  EXPECT_EQ(copyLead(pacer), 0);
  pacer.noteCopy(3 * kMs);
  const int64_t margin = copyLead(pacer) - 3 * kMs;
  EXPECT_GT(margin, 0);
  EXPECT_LT(margin, kMs);
  pacer.noteCopy(4 * kMs);
  pacer.noteCopy(2 * kMs);
  EXPECT_EQ(copyLead(pacer), 3 * kMs + margin);  // the second longest
  // One stray copy does not set the lead; a second of its kind does.
  pacer.noteCopy(9 * kMs);
  EXPECT_EQ(copyLead(pacer), 4 * kMs + margin);
  pacer.noteCopy(9 * kMs);
  EXPECT_EQ(copyLead(pacer), kRefresh / 2);  // never more than half a refresh
  // Long copies age out of what is kept.
  for (int i = 0; i < 200; ++i) pacer.noteCopy(2 * kMs);
  EXPECT_EQ(copyLead(pacer), 2 * kMs + margin);
}

TEST(SwapPacer, MesasSoftwareRasterisersPresentAtOnce) {
  const struct {
    const char* renderer;
    bool atOnce;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(qvoGLRendererPresentsAtOnce(c.renderer), c.atOnce) << (c.renderer ? c.renderer : "null");
}

}  // namespace
