// Video playback on a real X display (run under xvfb-run): a video played
// through the video API reaches the drawing surface's window, and its end
// reaches the engine thread's yield once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/device/device_core.h"
#include "host/core/surface/test/surface_test_support.h"
#include "host/devices/media/media.h"
#include "host/devices/media/test/media_test_support.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

// The video's colour; 5:6:5 and the codec's colour conversion both round it.
constexpr int kRed = 240, kGreen = 200, kBlue = 40;
constexpr int kTolerance = 16;

// Where the video plays on the surface; the rest stays black.
constexpr int32_t kX = 40, kY = 60, kWidth = 120, kHeight = 90;

bool near(uint32_t rgb, int r, int g, int b) {
  auto close = [](int seen, int wanted) { return std::abs(seen - wanted) <= kTolerance; };
  return close(int(rgb >> 16 & 0xFF), r) && close(int(rgb >> 8 & 0xFF), g) && close(int(rgb & 0xFF), b);
}

using media_test::countEnd;

class VideoOnDisplay : public surface_test::SurfaceTest {
 protected:
  const char* videoDriver() const override { return "x11"; }

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    // A video without sound still opens the output; keep it off the machine's sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SurfaceTest::SetUp();
    violationsBefore_ = qvoSdlThreadViolations.load();
    ASSERT_EQ(startSurface(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_VIDEO), 0);
    // Events reach the application only while it runs.
    qvoLoaderSetApplicationRunning(true);
    ASSERT_EQ(qvoVideoRegister(QVO_MEDIA_CALLBACK_END, countEnd, &ends_), 0);
  }

  void TearDown() override {
    qvoVideoStop();
    qvoLoaderSetApplicationRunning(false);
    EXPECT_EQ(qvoSdlThreadViolations.load(), violationsBefore_) << "a window-system call ran off the OS thread";
    SurfaceTest::TearDown();
  }

  // A black surface on the screen.
  void clearScreen() {
    auto* pixels = static_cast<uint16_t*>(qvoSurfacePtr());
    const int32_t pitch = qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH);
    std::memset(pixels, 0, size_t(pitch) * size_t(qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT)));
    qvoSurfaceInvalidate(0, 0, qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT));
    ASSERT_EQ(qvoSurfaceShow(), 0);
  }

  // One frame of the engine thread's loop: events delivered in the yield,
  // then the surface shown.
  void frame() {
    qvoDeviceYield(10);
    qvoSurfaceShow();
  }

  int ends_ = 0;
  uint32_t violationsBefore_ = 0;
};

TEST_F(VideoOnDisplay, APlayedVideoIsSeenInItsRectangleAndEndsOnce) {
  ASSERT_GE(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), kX + kWidth + 10);
  ASSERT_GE(qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT), kY + kHeight + 10);
  clearScreen();
  const int32_t readWidth = kX + kWidth + 10, readHeight = kY + kHeight + 10;
  ASSERT_EQ(readScreen(readWidth, readHeight)[size_t(kY + kHeight / 2) * size_t(readWidth) + size_t(kX + kWidth / 2)],
            0u);

  // Ten pictures at 25 per second: 0.4 s.
  const media_test::Bytes movie = media_test::mp4(32, 24, 10, 25, kRed, kGreen, kBlue);
  ASSERT_EQ(qvoVideoPlayFromBuffer(movie.data(), int32_t(movie.size()), 1, kX, kY, kWidth, kHeight), 0);
  EXPECT_EQ(qvoVideoIsPlaying(), 1);

  // Every corner of the rectangle, and just outside it.
  struct Probe {
    int32_t x, y;
    bool inside;
  };
  const std::vector<Probe> probes = {
      {kX + kWidth / 2, kY + kHeight / 2, true},
      {kX, kY, true},
      {kX + kWidth - 1, kY, true},
      {kX, kY + kHeight - 1, true},
      {kX + kWidth - 1, kY + kHeight - 1, true},
      {kX - 1, kY + kHeight / 2, false},
      {kX + kWidth, kY + kHeight / 2, false},
      {kX + kWidth / 2, kY - 1, false},
      {kX + kWidth / 2, kY + kHeight, false},
  };
  auto at = [&](const std::vector<uint32_t>& screen, const Probe& p) {
    return screen[size_t(p.y) * size_t(readWidth) + size_t(p.x)];
  };

  // A picture is drawn while the screen may be read: judge a screen where
  // the whole rectangle already shows the colour.
  auto wholeRectangle = [&](const std::vector<uint32_t>& screen) {
    for (const Probe& p : probes)
      if (p.inside && !near(at(screen, p), kRed, kGreen, kBlue)) return false;
    return true;
  };
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool seen = false;
  std::vector<uint32_t> screen;
  // The last picture stays on the surface after the end.
  while ((ends_ == 0 || !seen) && Clock::now() < deadline) {
    frame();
    if (seen) continue;
    screen = readScreen(readWidth, readHeight);
    seen = wholeRectangle(screen);
  }
  ASSERT_TRUE(seen) << "the video's colour never filled its rectangle; centre shows " << std::hex
                    << at(screen, probes[0]);
  for (const Probe& p : probes) {
    if (p.inside) continue;
    EXPECT_EQ(at(screen, p), 0u) << p.x << "," << p.y << " is outside the rectangle";
  }
  ASSERT_EQ(ends_, 1) << "no end within 10 s";

  // A late or repeated end would arrive in the next frames.
  const auto quiet = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < quiet) frame();
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(qvoVideoGetInt(QVO_VIDEO_STATUS), QVO_MEDIA_STATUS_STOPPED);
  EXPECT_EQ(qvoVideoIsPlaying(), 0);
}

}  // namespace
