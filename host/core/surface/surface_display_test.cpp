// The drawing surface on a real X display (run under xvfb-run): the surface
// window is an X11 child of the main window and the pixels are read back
// from the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/core/surface/surface_internal.h"
#include "host/core/surface/test/surface_test_support.h"
#include "host/core/surface/test/surface_access.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"

namespace {

// Runs the shared surface fixture on the X11 video driver and fails any test during which the
// window layer counted a window-system call made off the OS thread.
class SurfaceOnDisplay : public surface_test::SurfaceTest {
 protected:
  const char* videoDriver() const override { return "x11"; }
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    SurfaceTest::SetUp();
    // The counter is read after the fixture's set-up, so only calls made during the test body and
    // the stop are compared.
    violationsBefore_ = qvoSdlThreadViolations.load();
  }
  void TearDown() override {
    EXPECT_EQ(qvoSdlThreadViolations.load(), violationsBefore_) << "a window-system call ran off the OS thread";
    SurfaceTest::TearDown();
  }
  uint32_t violationsBefore_ = 0;
};

TEST_F(SurfaceOnDisplay, TheSurfaceIsAnX11ChildWindowOfTheMainWindow) {
  ASSERT_EQ(startSurface(), 0);
  const qvoWindow window = qvoSurfaceGetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(qvoWindowGetNativeHandle(window), 0u);
  EXPECT_NE(qvoWindowGetNativeHandle(window), qvoWindowGetNativeHandle(qvoWindowGetMain()));
  EXPECT_EQ(qvoSurfaceTestAccess::ScreenType(), 0x445);  // a 24-bit TrueColor screen
}

TEST_F(SurfaceOnDisplay, AShownPatternIsWhatTheServerHolds) {
  ASSERT_EQ(startSurface(), 0);
  fillPattern(11);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  expectScreenShowsBuffer();

  // A part of the next frame only.
  const std::vector<uint32_t> before = readScreen(320, 480);
  fillPattern(12);
  // The mark clamps to edges 300, 460, 320, 480, so the inside test needs no upper bounds; outside
  // it, the screen must still hold the previous frame.
  qvoSurfaceInvalidate(300, 460, 100, 100);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  const std::vector<uint32_t> after = readScreen(320, 480);
  const auto* buffer = static_cast<const uint16_t*>(qvoSurfacePtr());
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 300 && y >= 460;
      const uint32_t expected = inside ? surface_test::rgbOf565(buffer[y * 320 + x]) : before[size_t(y) * 320 + size_t(x)];
      wrong += after[size_t(y) * 320 + size_t(x)] != expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SurfaceOnDisplay, AResizedWindowGetsANewBufferOfItsSize) {
  ASSERT_EQ(startSurface(), 0);
  ASSERT_EQ(qvoWindowResizeClient(qvoWindowGetMain(), 200, 150), 0);
  // The child takes the new size through the OS thread, so the test waits until the child's client
  // size matches.
  ASSERT_TRUE(os_thread_test::eventually([] {
    int32_t w = 0, h = 0;
    qvoWindowGetClientSize(qvoSurfaceGetWindow(), &w, &h);
    return w == 200 && h == 150;
  }));
  // The first show after the resize only rebuilds and returns 1; the second draws the 200 x 150
  // buffer.
  EXPECT_EQ(qvoSurfaceShow(), 1);
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), 200);
  fillPattern(2);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  expectScreenShowsBuffer();
}

}  // namespace
