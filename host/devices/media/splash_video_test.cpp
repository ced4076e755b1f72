// Video pictures and the splash, drawn into a 16-bit image standing in for
// the surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/media/media.h"
#include "host/devices/media/test/media_target_access.h"
#include "host/devices/media/test/media_test_support.h"
#include "host/devices/media/splash.h"
#include "host/devices/media/test/splash_access.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using callbacks_test::hostCall;
using media_test::Bytes;

// A w by h image of 16-bit RGB565 pixels over its own vector, with a pitch of w * 2 bytes: the 32
// x 24 canvas holds 768 pixels, 64 bytes a row, all starting at 0 (black).
struct SplashCanvas {
  SplashCanvas(uint32_t w, uint32_t h) : pixels(size_t(w) * h, 0), image{w, h, int32_t(w * 2), QVO_PIXEL_RGB565, nullptr} {
    // The image points into the vector, so the canvas must not be copied or its vector resized
    // while media draws into it.
    image.data = pixels.data();
  }
  // The colour of a pixel, as 8-bit components.
  std::array<int, 3> at(int x, int y) const {
    uint8_t r, g, b;
    // Pixels are stored row by row, so (x, y) sits at y * width + x; the 565 value is widened back
    // to 8 bits a component.
    qvoPixelUnpack(QVO_PIXEL_RGB565, pixels[size_t(y) * image.width + size_t(x)], &r, &g, &b);
    return {r, g, b};
  }
  std::vector<uint16_t> pixels;
  qvoPixelImage image;
};

::testing::Matcher<std::array<int, 3>> near(int r, int g, int b, int tolerance) {
  using ::testing::AllOf;
  using ::testing::Ge;
  using ::testing::Le;
  // Each component must lie within tolerance of its target, both ends included; a tolerance of 0
  // asks for the exact colour.
  return ::testing::ElementsAre(AllOf(Ge(r - tolerance), Le(r + tolerance)), AllOf(Ge(g - tolerance), Le(g + tolerance)),
                                AllOf(Ge(b - tolerance), Le(b + tolerance)));
}

using media_test::countEnd;

class MediaSurfaceTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The fake sound platform is reset before it is installed, so no state from an earlier case
    // reaches this one's output.
    sound_test::FakePlatform::get().reset();
    qvoSoundTestAccess::SetPlatform(sound_test::FakePlatform::get().table());
    // Media draws into the canvas from here on; with no present function, nothing is told when a
    // picture is shown.
    qvoMediaTargetTestAccess::DrawInto(&canvas_.image, nullptr);
  }
  void TearDown() override {
    // The queue is process-wide, so it is emptied and its started flag cleared before the host
    // goes; otherwise the next case's qvoSplashStart would not run.
    qvoSplashQueueTestAccess::Reset(qvoSplashQueueGet());
    HostTest::TearDown();
    // The surface target comes back only after the host is down, so nothing draws into the canvas
    // as it is destroyed.
    qvoMediaTargetTestAccess::DrawInto(nullptr, nullptr);
    qvoSoundTestAccess::SetPlatform(nullptr);
  }
  void start() {
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_VIDEO), 0);
    // Every end callback adds one to ends_, which the tests then compare with the ends expected.
    ASSERT_EQ(hostCall([&] { return qvoVideoRegister(QVO_MEDIA_CALLBACK_END, countEnd, &ends_); }), 0);
  }
  // Waits (delivering events) until `count` ends arrived or 5 s passed.
  void waitForEnds(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ends_ < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Queued callbacks are delivered inside a host call, which is the only way a dispatched end
      // reaches countEnd in these tests.
      hostCall([] {
        qvoCallbacksProcessQueue();
        return 0;
      });
    }
  }
  SplashCanvas canvas_{32, 24};
  int ends_ = 0;
};

// A 16 x 16 movie of five pictures at 25 fps in (240, 30, 30), played three times at (8, 4) with
// its own size, so it covers x 8 to 23 and y 4 to 19.
TEST_F(MediaSurfaceTest, AVideoShowsItsPicturesAndEndsOnceAfterItsRepeats) {
  start();
  const Bytes movie = media_test::mp4(16, 16, 5, 25, 240, 30, 30);
  ASSERT_EQ(hostCall([&] { return qvoVideoPlayFromBuffer(movie.data(), int32_t(movie.size()), 3, 8, 4, 16, 16); }), 0);
  EXPECT_EQ(hostCall([] { return qvoVideoIsPlaying(); }), 1);
  const auto started = std::chrono::steady_clock::now();
  waitForEnds(1);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(ends_, 1) << "one end callback, after the last pass";
  // Five pictures are four 40 ms gaps, 160 ms a pass; three passes take at least 480 ms.
  EXPECT_GE(took, std::chrono::milliseconds(3 * 160)) << "three passes of five pictures 40 ms apart";
  // Codec loss is allowed 12 either way on each component.
  EXPECT_THAT(canvas_.at(8, 4), near(240, 30, 30, 12));
  EXPECT_THAT(canvas_.at(23, 19), near(240, 30, 30, 12));
  // One pixel left of the rectangle stays at the canvas's starting black.
  EXPECT_THAT(canvas_.at(7, 4), near(0, 0, 0, 0)) << "nothing outside the rectangle";
  EXPECT_EQ(hostCall([] { return qvoVideoGetInt(QVO_VIDEO_STATUS); }), QVO_MEDIA_STATUS_STOPPED);
}

TEST_F(MediaSurfaceTest, AVideoPausesResumesAndStops) {
  start();
  const Bytes movie = media_test::mp4(16, 16, 50, 25, 30, 200, 30);
  // A zero width and height stand for the surface size, so this plays over the whole 32 x 24
  // canvas; fifty pictures keep it playing through the pause and resume.
  ASSERT_EQ(hostCall([&] { return qvoVideoPlayFromBuffer(movie.data(), int32_t(movie.size()), 1, 0, 0, 0, 0); }), 0);
  ASSERT_EQ(hostCall([] { return qvoVideoPause(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoVideoGetInt(QVO_VIDEO_STATUS); }), QVO_MEDIA_STATUS_PAUSED);
  ASSERT_EQ(hostCall([] { return qvoVideoResume(); }), 0);
  EXPECT_EQ(hostCall([] { return qvoVideoGetInt(QVO_VIDEO_STATUS); }), QVO_MEDIA_STATUS_PLAYING);
  hostCall([] {
    qvoVideoStop();
    return 0;
  });
  // No waitForEnds comes first, so the end has to be counted within the stop call itself.
  EXPECT_EQ(ends_, 1) << "the stop tells the end at once";
  EXPECT_EQ(hostCall([] { return qvoVideoGetInt(QVO_VIDEO_STATUS); }), QVO_MEDIA_STATUS_STOPPED);
}

// ---- splash -------------------------------------------------------------------------------------------
class SplashTest : public MediaSurfaceTest {
 protected:
  std::string file(const std::string& name, const Bytes& bytes) {
    const std::string path = media_test::tempPath(name);
    media_test::writeFile(path, bytes);
    made_.push_back(path);
    return "raw://" + path;
  }
  void TearDown() override {
    // The files are removed before the base tear-down.
    for (const std::string& path : made_) std::remove(path.c_str());
    MediaSurfaceTest::TearDown();
  }
  std::vector<std::string> made_;
};

// Two 16 x 12 images, red and blue, with sizes 16 x 12 and 32 x 24; the 32 x 24 surface matches
// the second exactly, over a green background.
TEST_F(SplashTest, TheImageNearestTheSurfaceSizeIsDrawnOverTheBackground) {
  start();
  const std::string a = file("a.jpg", media_test::solidJpeg(16, 12, 255, 0, 0));
  const std::string b = file("b.jpg", media_test::solidJpeg(16, 12, 0, 0, 255));
  // Files and their sizes are lists separated by ';', matched by position.
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenFile", (a + ";" + b).c_str()), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenWidth", "16;32"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenHeight", "12;24"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenBkG", "255"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenScale", "none"), 0);
  hostCall([] { return qvoSplashStart(); });
  // b.jpg (distance 0) taken at its configured 32 x 24: the whole surface.
  EXPECT_THAT(canvas_.at(0, 0), near(0, 0, 255, 8));
  EXPECT_THAT(canvas_.at(31, 23), near(0, 0, 255, 8));
  // The run drains the queue before the case ends.
  hostCall([] { return qvoSplashRunAll(); });
}

// An 8 x 8 white image with width and height 0, so it keeps its own size over a red background.
TEST_F(SplashTest, AnImageSmallerThanTheSurfaceIsCentredOnTheBackground) {
  start();
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenFile", file("c.jpg", media_test::solidJpeg(8, 8, 255, 255, 255)).c_str()),
            0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenWidth", "0"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenHeight", "0"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenBkR", "255"), 0);
  hostCall([] { return qvoSplashStart(); });
  // Its own size, 8 x 8, at (12, 8).
  EXPECT_THAT(canvas_.at(12, 8), near(255, 255, 255, 8));
  EXPECT_THAT(canvas_.at(19, 15), near(255, 255, 255, 8));
  // Just outside each corner of the image the red background shows.
  EXPECT_THAT(canvas_.at(11, 8), near(255, 0, 0, 8)) << "the background";
  EXPECT_THAT(canvas_.at(20, 16), near(255, 0, 0, 8));
  hostCall([] { return qvoSplashRunAll(); });
}

// Only a background colour and a 300 ms minimum are configured, giving one screen.
TEST_F(SplashTest, TheLoaderWaitsForTheMinimumTime) {
  start();
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenBkB", "10"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenMinTime", "300"), 0);
  const auto started = std::chrono::steady_clock::now();
  hostCall([] { return qvoSplashStart(); });
  EXPECT_EQ(qvoSplashQueueTestAccess::Count(qvoSplashQueueGet()), 1u);
  // The single screen is also the last, so advancing keeps it even before its minimum has passed.
  hostCall([] { return qvoSplashAdvanceIfDone(); });
  EXPECT_EQ(qvoSplashQueueTestAccess::Count(qvoSplashQueueGet()), 1u) << "the last screen stays";
  // The run returns only after the screen's minimum, then leaves the queue empty.
  hostCall([] { return qvoSplashRunAll(); });
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_EQ(qvoSplashQueueTestAccess::Count(qvoSplashQueueGet()), 0u);
  EXPECT_THAT(canvas_.pixels, ::testing::Each(::testing::Eq(0))) << "a screen without a file draws nothing";
}

// A key pressed while the splash waits neither ends the wait nor reaches
// the game as a fresh press.
TEST_F(SplashTest, KeysPressedDuringTheWaitAreLatchedAway) {
  start();
  // The keyboard is started so the press below is recorded.
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_KEYBOARD), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenBkR", "10"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "SplashScreenMinTime", "100"), 0);
  // The minimum time runs from the screen's making, inside the start.
  const auto started = std::chrono::steady_clock::now();
  hostCall([] { return qvoSplashStart(); });
  // The press arrives after the splash is up and before its wait.
  qvoKeyboardOnVirtualKey('A', 1);
  hostCall([] { return qvoSplashRunAll(); });
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  // After the wait the key still reads as held, not as a fresh press.
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetState(qvoKeyA); }), QVO_INPUT_DOWN) << "held, no longer new";
}

TEST_F(SplashTest, NothingConfiguredMeansNoScreen) {
  start();
  // With no file and no background colour set, no screen is made and the start queues nothing.
  EXPECT_EQ(qvoSplashCreateApp(), nullptr);
  hostCall([] { return qvoSplashStart(); });
  EXPECT_EQ(qvoSplashQueueTestAccess::Count(qvoSplashQueueGet()), 0u);
}

}  // namespace
