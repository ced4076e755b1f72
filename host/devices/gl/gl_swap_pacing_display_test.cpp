// Swaps of the game's window on a software renderer keep to the display's
// refresh (60 Hz on the virtual X server, which gives no rate), as many
// refreshes a swap as the game's swap interval asks; with interval 0 they
// do not wait, and a paced one returns once the server has the picture.
// Only lower bounds are checked: a busy machine makes swaps slower, never
// faster. The connection they go through holds a screenful.
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/gl_swap_pacing.h"

#include "host/devices/gl/test/gl_on_display_fixture.h"

namespace {

using namespace gl_on_display;
using Clock = std::chrono::steady_clock;

constexpr uint32_t GL_RENDERER = 0x1F01, GL_COLOR_BUFFER_BIT = 0x4000;
constexpr double kRefreshMs = 1000.0 / 60;

class SwapPacingOnDisplay : public GLOnDisplay {
 protected:
  void SetUp() override {
    GLOnDisplay::SetUp();
    if (HasFatalFailure()) return;
    surface_ = eglCreateWindowSurface(display_, config_, qvoGLGetNativeWindow(), nullptr);
    ASSERT_NE(surface_, nullptr);
    context_ = eglCreateContext(display_, config_, nullptr, kVersion2);
    ASSERT_NE(context_, nullptr);
    ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), 1u);
  }
  void TearDown() override {
    eglMakeCurrent(display_, nullptr, nullptr, nullptr);
    eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
    GLOnDisplay::TearDown();
  }

  static const char* renderer() { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }
  // Whether the host paces this renderer's swaps.
  static bool presentsAtOnce() { return qvoGLRendererPresentsAtOnce(renderer()); }

  // The time `count` drawn frames take from the swap before the first.
  double framesMs(int count) {
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(eglSwapBuffers(display_, surface_), 1u);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
      glClearColor(float(i % 2), 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      EXPECT_EQ(eglSwapBuffers(display_, surface_), 1u);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  void* surface_ = nullptr;
  void* context_ = nullptr;
};

TEST_F(SwapPacingOnDisplay, TheWindowsSwapsWaitForAsManyRefreshesAsTheIntervalAsks) {
  ASSERT_NE(renderer(), nullptr);
  if (!presentsAtOnce()) GTEST_SKIP() << "not a software renderer: " << renderer();
  constexpr int kFrames = 8;
  // A frame that misses its refresh shows at once, so the frames of a run
  // span at least all but two of their refreshes.
  EXPECT_GE(framesMs(kFrames), (kFrames - 2) * kRefreshMs);  // EGL's default interval, 1
  ASSERT_EQ(eglSwapInterval(display_, 2), 1u);
  EXPECT_GE(framesMs(kFrames), (kFrames - 2) * 2 * kRefreshMs);
  ASSERT_EQ(eglSwapInterval(display_, 0), 1u);
  framesMs(kFrames);
}

// A paced swap returns once the server has taken its picture in: while
// another client holds the server, the swap waits for it to let go.
TEST_F(SwapPacingOnDisplay, APacedSwapReturnsOnceTheServerHasThePicture) {
  ASSERT_NE(renderer(), nullptr);
  if (!presentsAtOnce()) GTEST_SKIP() << "not a software renderer: " << renderer();
  framesMs(2);  // the refreshes' grid set up
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  Display* holder = XOpenDisplay(nullptr);
  ASSERT_NE(holder, nullptr);
  XGrabServer(holder);
  XSync(holder, False);
  constexpr auto kHeld = std::chrono::milliseconds(150);
  std::thread letGo([holder, kHeld] {
    std::this_thread::sleep_for(kHeld);
    XUngrabServer(holder);
    XFlush(holder);
  });
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(eglSwapBuffers(display_, surface_), 1u);
  const auto swapped = Clock::now() - start;
  letGo.join();
  XCloseDisplay(holder);
  EXPECT_GE(swapped, kHeld - std::chrono::milliseconds(10));
}

// The picture goes to the server in one piece: the connection EGL draws
// through holds a screenful (as far as the system lets a send buffer grow).
TEST_F(SwapPacingOnDisplay, TheConnectionHoldsAScreenfulForTheSwap) {
  auto* display = static_cast<Display*>(qvoGLNativeDisplay_platform());
  ASSERT_NE(display, nullptr);
  const int screen = DefaultScreen(display);
  const int screenful = DisplayWidth(display, screen) * DisplayHeight(display, screen) * 4;
  int limit = 0;
  std::ifstream("/proc/sys/net/core/wmem_max") >> limit;
  int held = 0;
  socklen_t size = sizeof held;
  ASSERT_EQ(getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_SNDBUF, &held, &size), 0);
  EXPECT_GE(held, std::min(screenful, limit));
}

}  // namespace
