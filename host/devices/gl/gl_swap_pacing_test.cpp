// The refresh grid a swap keeps to where the library presents at once:
// when each copy starts and which refresh it ends at, for frames on time,
// late and very late, and with other intervals; how far ahead the copy
// starts.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/devices/gl/gl_swap_pacing.h"

namespace {

constexpr int64_t kRefresh = 16'000'000;  // ns; a round refresh keeps the cases readable
constexpr int64_t kMs = 1'000'000;

// Plans a swap asked for at `now` and copies it in `copyNs`.
qvoSwapPacer::Present swapAt(qvoSwapPacer& pacer, int64_t now, int64_t copyNs) {
  const qvoSwapPacer::Present planned = pacer.plan(now);
  pacer.copied(planned, planned.copyAt, planned.copyAt + copyNs);
  return planned;
}

// How long before its refresh a frame on time starts its copy; -1 before
// any swap.
int64_t copyLead(const qvoSwapPacer& pacer) {
  const qvoSwapPacer::Present present = qvoSwapPacer(pacer).plan(INT64_MIN / 4);
  return present.refreshAt < 0 ? -1 : present.refreshAt - present.copyAt;
}

// A pacer whose copies have taken `copyNs`, its grid running from `end`.
qvoSwapPacer pacerWithCopies(int64_t copyNs, int64_t end) {
  qvoSwapPacer pacer(kRefresh);
  pacer.setInterval(0);
  for (int i = 0; i < 3; ++i) swapAt(pacer, end - copyNs, copyNs);
  pacer.setInterval(1);
  swapAt(pacer, end - copyNs, copyNs);
  return pacer;
}

TEST(SwapPacer, FramesOnTimeEndTheirCopiesAtSuccessiveRefreshes) {
  qvoSwapPacer pacer(kRefresh);
  const qvoSwapPacer::Present first = swapAt(pacer, 100 * kMs, 4 * kMs);
  EXPECT_EQ(first.copyAt, 100 * kMs);  // the first swap presents at once
  EXPECT_EQ(first.refreshAt, -1);
  const int64_t lead = copyLead(pacer);
  ASSERT_GT(lead, 4 * kMs);
  // The grid runs from the first copy's end, at 104 ms.
  const qvoSwapPacer::Present second = swapAt(pacer, 105 * kMs, 4 * kMs);
  EXPECT_EQ(second.refreshAt, 120 * kMs);
  EXPECT_EQ(second.copyAt, 120 * kMs - lead);
  const qvoSwapPacer::Present third = swapAt(pacer, 123 * kMs, 3 * kMs);
  EXPECT_EQ(third.refreshAt, 136 * kMs);
  EXPECT_EQ(third.copyAt, 136 * kMs - lead);
}

TEST(SwapPacer, ALateFramePresentsAtOnceAndTheRefreshesGoOnFromIt) {
  // The grid at 0, 16, 32, ... ms; copies of 4 ms start about 4 ms ahead.
  for (const int64_t asked : {14 * kMs, 20 * kMs, 45 * kMs}) {
    SCOPED_TRACE(asked / kMs);
    qvoSwapPacer pacer = pacerWithCopies(4 * kMs, 0);
    const qvoSwapPacer::Present late = swapAt(pacer, asked, 5 * kMs);
    EXPECT_EQ(late.copyAt, asked);
    EXPECT_EQ(late.refreshAt, -1);
    // A whole refresh for the next frame, from the late copy's end.
    EXPECT_EQ(swapAt(pacer, asked + 7 * kMs, 4 * kMs).refreshAt, asked + 5 * kMs + kRefresh);
  }
}

TEST(SwapPacer, TheIntervalCountsRefreshesAndZeroPresentsAtOnce) {
  qvoSwapPacer pacer = pacerWithCopies(2 * kMs, 0);
  pacer.setInterval(2);
  EXPECT_EQ(swapAt(pacer, 3 * kMs, 2 * kMs).refreshAt, 2 * kRefresh);
  EXPECT_EQ(swapAt(pacer, 2 * kRefresh + 3 * kMs, 2 * kMs).refreshAt, 4 * kRefresh);

  pacer.setInterval(0);
  for (const int64_t at : {4 * kRefresh + kMs, 4 * kRefresh + 2 * kMs}) {
    const qvoSwapPacer::Present present = swapAt(pacer, at, 2 * kMs);
    EXPECT_EQ(present.copyAt, at);
    EXPECT_EQ(present.refreshAt, -1);
  }
  // Back to 1: the next swap presents at once and the grid runs from it.
  pacer.setInterval(1);
  EXPECT_EQ(swapAt(pacer, 5 * kRefresh, 2 * kMs).refreshAt, -1);
  EXPECT_EQ(swapAt(pacer, 5 * kRefresh + 9 * kMs, 2 * kMs).refreshAt, 6 * kRefresh + 2 * kMs);

  pacer.setInterval(-3);
  EXPECT_EQ(pacer.interval(), 0);
}

TEST(SwapPacer, TheCopyStartsAheadByNearlyTheLongestRecentCopy) {
  qvoSwapPacer pacer(kRefresh);
  EXPECT_EQ(copyLead(pacer), -1);
  swapAt(pacer, 0, 3 * kMs);
  const int64_t margin = copyLead(pacer) - 3 * kMs;
  EXPECT_GT(margin, 0);
  EXPECT_LT(margin, kMs);
  int64_t now = 0;
  const auto copy = [&](int64_t ns) { swapAt(pacer, now += kRefresh, ns); };
  copy(4 * kMs);
  copy(2 * kMs);
  EXPECT_EQ(copyLead(pacer), 3 * kMs + margin);  // the second longest
  // One stray copy does not set the lead; a second of its kind does.
  copy(9 * kMs);
  EXPECT_EQ(copyLead(pacer), 4 * kMs + margin);
  copy(9 * kMs);
  EXPECT_EQ(copyLead(pacer), kRefresh / 2);  // never more than half a refresh
  // Long copies age out of what is kept.
  for (int i = 0; i < 300; ++i) copy(2 * kMs);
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
  for (const auto& c : cases)
    EXPECT_EQ(qvoGLRendererPresentsAtOnce(c.renderer), c.atOnce) << (c.renderer ? c.renderer : "null");
}

}  // namespace
