// What the sample world's screens show through the game's own start, frames
// planned as the game plans them: the lock of a locked location after a
// visit to the shop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_array.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/screen_keys.h"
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
  for (int32_t code : {kKeyDown, kKeyDown, kKeyDown, kKeyEnter}) key(code);
  ASSERT_TRUE(framesUntil("other", 120)) << "the shop never showed";
  frames(60);
  key(kKeyEsc);
  ASSERT_TRUE(framesUntil("main menu", 120));
  frames(60);
  // Play: the location selection on DOWNTOWN; right to CONSTRUCTION, locked
  // for a new player.
  key(kKeyEnter);
  ASSERT_TRUE(framesUntil("other", 120));
  frames(60);
  ASSERT_TRUE(showsTheLocations());
  key(kKeyRight);
  frames(60);
  // The lock's white in its 80 x 100 pixels at the window's centre, over the
  // plate's sky.
  const int64_t lockWhite =
      countPixels(472, 334, 552, 434, [](Rgb c) { return c.r >= 240 && c.g >= 240 && c.b >= 240; });
  EXPECT_GT(lockWhite, 800) << "no lock on the locked location's plate";
}

}  // namespace
}  // namespace sample_screens_test
