#include "host/devices/gl/gl_swap_pacing.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "host/core/system/api_lock.h"
#include "host/core/window/fullscreen.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_device.h"

void qvoSwapPacer::setInterval(int32_t refreshes) {
  interval_ = refreshes > 0 ? refreshes : 0;
  if (interval_ == 0) anchored_ = false;
}

qvoSwapPacer::Present qvoSwapPacer::plan(int64_t now) {
  if (interval_ > 0 && anchored_) {
    const int64_t due = lastRefresh_ + int64_t(interval_) * refreshNs_;
    if (now <= due - lead_) return {due - lead_, due};
  }
  return {now, -1};
}

void qvoSwapPacer::copied(const Present& planned, int64_t start, int64_t end) {
  if (planned.refreshAt < 0) {
    anchored_ = interval_ > 0;
    lastRefresh_ = end;
  } else {
    lastRefresh_ = planned.refreshAt;
  }
  copies_[copiesSeen_ % kCopiesKept] = end - start;
  ++copiesSeen_;
  if (copiesSeen_ == 2 * kCopiesKept) copiesSeen_ = kCopiesKept;
  const int kept = copiesSeen_ < kCopiesKept ? copiesSeen_ : kCopiesKept;
  // The second longest: one stray copy (the system busy elsewhere) does not
  // cost every frame for a while.
  int64_t longest = 0, second = 0;
  for (int i = 0; i < kept; ++i) {
    if (copies_[i] > longest) second = longest, longest = copies_[i];
    else if (copies_[i] > second) second = copies_[i];
  }
  constexpr int64_t kMarginNs = 150'000;
  const int64_t lead = (kept > 1 ? second : longest) + kMarginNs;
  lead_ = lead < refreshNs_ / 2 ? lead : refreshNs_ / 2;
}

bool qvoGLRendererPresentsAtOnce(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kGLRenderer = 0x1F01;
constexpr int32_t kDefaultRefreshHz = 60;
// The last stretch of a wait is spent polling the clock: a sleep ends up to
// a timer slack (50 us by default) late, and at random, which would be
// the frames' rhythm.
constexpr auto kPolledStretch = std::chrono::microseconds(300);

enum class Pacing { NoContext, Undecided, ByLibrary, ByHost };

struct SwapPacing {
  Pacing pacing = Pacing::NoContext;
  void* windowSurface = nullptr;
  qvoSwapPacer pacer{1'000'000'000 / kDefaultRefreshHz};  // its interval EGL's default, 1
};
// Swaps and interval changes come from the thread that owns the game's
// context.
SwapPacing g_pacing;

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void decide(SwapPacing& s) {
  const auto* renderer = reinterpret_cast<const char*>(QVO_GL_LIBRARY(glGetString)(kGLRenderer));
  if (!qvoGLRendererPresentsAtOnce(renderer)) {
    s.pacing = Pacing::ByLibrary;
    return;
  }
  const int32_t hz = qvoWindowDisplayRefreshRate();
  const int32_t interval = s.pacer.interval();
  s.pacer = qvoSwapPacer(1'000'000'000 / (hz >= 24 && hz <= 1000 ? hz : kDefaultRefreshHz));
  s.pacer.setInterval(interval);
  s.pacing = Pacing::ByHost;
}

void waitUntil(int64_t deadlineNs) {
  const Clock::time_point deadline{std::chrono::nanoseconds(deadlineNs)};
  if (Clock::now() < deadline - kPolledStretch) {
    // The API lock is taken again before the polled stretch, so that waiting
    // for another thread to let go of it never makes the swap late.
    const int depth = qvoApiLockReleaseAll();
    std::this_thread::sleep_until(deadline - kPolledStretch);
    qvoApiLockRestore(depth);
  }
  while (Clock::now() < deadline) __builtin_ia32_pause();
}

}  // namespace

void qvoGLSetSwapInterval(int32_t refreshes) { g_pacing.pacer.setInterval(refreshes); }

void qvoGLSwapPacingOnMakeCurrent(bool withContext) {
  g_pacing.pacing = withContext ? Pacing::Undecided : Pacing::NoContext;
}

void qvoGLSwapPacingOnWindowSurface(void* surface) { g_pacing.windowSurface = surface; }

void qvoGLSwapPacingReset() {
  g_pacing = SwapPacing{};
}

qvoSwapPace qvoGLSwapPaceBegin(void* surface) {
  SwapPacing& s = g_pacing;
  if (!surface || surface != s.windowSurface) return {};
  if (s.pacing == Pacing::Undecided) decide(s);
  if (s.pacing != Pacing::ByHost || s.pacer.interval() == 0) return {};
  // The frame's pixels first: the library's swap would finish them before
  // its copy, and only the copy is timed to end at the refresh.
  QVO_GL_LIBRARY(glFinish)();
  const qvoSwapPacer::Present planned = s.pacer.plan(nowNs());
  waitUntil(planned.copyAt);
  return {true, planned, nowNs()};
}

void qvoGLSwapPaceEnd(const qvoSwapPace& pace) {
  if (!pace.paced) return;
  // The library's swap only sends the picture; it shows once the server has
  // taken it in (up to 1 ms more for a 1024 x 768 frame on a virtual server,
  // far more when the server is held up). The copy is timed to there, so
  // that the picture is on the screen at the refresh and the next frame,
  // whose first draws wait for the server, finds it idle.
  qvoGLNativeAwaitServer_platform();
  g_pacing.pacer.copied(pace.planned, pace.copyStart, nowNs());
  if (pace.planned.refreshAt >= 0) waitUntil(pace.planned.refreshAt);
}
