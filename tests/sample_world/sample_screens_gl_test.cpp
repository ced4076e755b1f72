// What the sample world's screens show through the game's own start, frames
// planned as the game plans them: the lock of a locked location after a
// visit to the shop, and a TECHPARK run's window drawn from edge to edge at
// the start, as the camera moves on and after a restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_array.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/screen_keys.h"
#include "module/game/stage/game_settings.h"
#include "tests/sample_world/sample_start_fixture.h"

namespace sample_screens_test {
namespace {

using sample_start::SampleStartTest;

struct Rgb {
  int r, g, b;
};

// The pixels of the window box [x0, x1) x [y0, y1) (y up) that match.
int64_t countPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::function<bool(Rgb)>& match) {
  const std::vector<uint8_t> p = qkfake::FakeGL::get().readPixels(x0, y0, x1 - x0, y1 - y0);
  int64_t count = 0;
  for (size_t i = 0; i + 3 < p.size(); i += 4) count += match({p[i], p[i + 1], p[i + 2]});
  return count;
}

bool black(Rgb c) { return c.r + c.g + c.b == 0; }

class SampleScreensTest : public SampleStartTest {
 protected:
  bool showsTheLocations() const {
    scene2d::CCArray* children = director->getRunningScene()->getChildren();
    if (children)
      for (scene2d::CCObject* child : *children)
        if (dynamic_cast<TrackScene*>(child)) return true;
    return false;
  }
};

// The shop's sheet lists the lock too, so that its plates draw it; leaving
// the shop took the lock's frame from the frame cache with its own, and the
// location selection made CONSTRUCTION's plate without its lock.
TEST_F(SampleScreensTest, ALockedLocationShowsItsLockAfterAVisitToTheShop) {
  startOn(1024, 768);
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900)) << "the preloader never handed over";
  frames(30);
  // Down to the shop, in and out again.
  for (int32_t code : {qvoKeyDown, qvoKeyDown, qvoKeyDown, qvoKeyEnter}) key(code);
  ASSERT_TRUE(framesUntil("other", 120)) << "the shop never showed";
  frames(60);
  key(qvoKeyEsc);
  ASSERT_TRUE(framesUntil("main menu", 120));
  frames(60);
  // Play: the location selection on DOWNTOWN; right to CONSTRUCTION, locked
  // for a new player.
  key(qvoKeyEnter);
  ASSERT_TRUE(framesUntil("other", 120));
  frames(60);
  ASSERT_TRUE(showsTheLocations());
  key(qvoKeyRight);
  frames(60);
  // The lock's white in its 80 x 100 pixels at the window's centre, over the
  // plate's sky.
  const int64_t lockWhite =
      countPixels(472, 334, 552, 434, [](Rgb c) { return c.r >= 240 && c.g >= 240 && c.b >= 240; });
  EXPECT_GT(lockWhite, 800) << "no lock on the locked location's plate";
}

// TECHPARK's sky tiles are the pack's night sky, a picture 2048 pixels
// wide scaled to a tile of 1024 units: the layer hid the first tile by its
// width times that scale, half the width it is drawn, while it was still on
// screen, and the window showed black left of the second tile at the start
// and after each restart. A window taller than 4:3 shows the world at 4:3
// between two black bars.
struct WindowCase {
  int32_t width, height;
  int32_t bar;  // the bars' height, above and below the world
};

class TechparkRunTest : public SampleScreensTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  // The window's pixels between the bars that nothing drew.
  int64_t undrawn() const {
    const WindowCase& w = GetParam();
    return countPixels(0, w.bar, w.width, w.height - w.bar, black);
  }
  int64_t barPixelsNotBlack() const {
    const WindowCase& w = GetParam();
    if (w.bar == 0) return 0;
    const auto notBlack = [](Rgb c) { return !black(c); };
    return countPixels(0, 0, w.width, w.bar, notBlack) + countPixels(0, w.height - w.bar, w.width, w.height, notBlack);
  }
};

TEST_P(TechparkRunTest, TheWindowIsDrawnToItsEdgesAtTheStartAsTheCameraMovesAndAfterARestart) {
  const WindowCase& w = GetParam();
  startOn(w.width, w.height);
  launch();
  ASSERT_TRUE(framesUntil("main menu", 900));
  GameSettings::instance()->setTrackName("TECHPARK_STORY_11");
  director->replaceScene(createTrackLoaderScene(true, kLoadRun));
  ASSERT_TRUE(framesUntil("run", 600)) << "the run never started";
  frames(60);  // faded in; the countdown: the camera at the start
  EXPECT_EQ(undrawn(), 0) << "at the start";
  EXPECT_EQ(barPixelsNotBlack(), 0);
  frames(300);
  EXPECT_EQ(undrawn(), 0) << "the camera moved on";
  key(qvoKeyR);
  frames(180);  // faded out and in again
  EXPECT_EQ(undrawn(), 0) << "after a restart";
}

INSTANTIATE_TEST_SUITE_P(Windows, TechparkRunTest,
                         ::testing::Values(WindowCase{1024, 768, 0}, WindowCase{1280, 1024, 32}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace sample_screens_test
