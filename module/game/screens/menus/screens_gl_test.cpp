// What the screens draw, probed on Mesa against the kit's colours: the
// splash, the fade at its darkest, the bar's end and a dialog's dimming.
#include <algorithm>
#include <cstdint>

#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/test/preloader_access.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// Channels run 0 to 255.
struct Rgb {
  int r, g, b;
};

class ScreensOnGL : public ScreenTest {
 protected:
  // Window pixels, rows counted from the bottom.
  Rgb at(int32_t x, int32_t y) const {
    // The pixel packs red in the top byte, then green, then blue, then alpha. For example
    // 0xEEB011FF gives 238, 176, 17, and the alpha is dropped.
    const uint32_t p = gl().pixel(x, y);
    return {int(p >> 24 & 0xFF), int(p >> 16 & 0xFF), int(p >> 8 & 0xFF)};
  }
  // A tolerance of 2 per channel absorbs rounding in the blending.
  void expectNear(int32_t x, int32_t y, Rgb want, int tolerance = 2) const {
    Rgb got = at(x, y);
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << x << "," << y;
  }
  Preloader* startPreloader() {
    window(1024, 768);
    run(Preloader::createScene());
    return screen<Preloader>();
  }
};

TEST_F(ScreensOnGL, TheSplashColourFillsTheWindowAroundTheLogo) {
  startPreloader();
  frame();
  for (auto [x, y] : {std::pair{2, 2}, std::pair{1021, 765}, std::pair{2, 765}, std::pair{1021, 2}, std::pair{400, 384}})
    expectNear(x, y, {238, 176, 17});
  const auto logo = screenkit::kLogoColour;
  expectNear(512, 384, {logo.r, logo.g, logo.b});
}

TEST_F(ScreensOnGL, AtTheDarkestFadeNoChannelExceedsFive) {
  Preloader* p = startPreloader();
  // The fade is darkest at opacity 250, and the loop is bounded so it cannot run forever.
  for (int i = 0; i < 400 && PreloaderTestAccess::fadeLayer(*p)->getOpacity() != 250; ++i) frame();
  ASSERT_EQ(PreloaderTestAccess::fadeLayer(*p)->getOpacity(), 250);
  for (auto [x, y] : {std::pair{2, 2}, std::pair{512, 384}, std::pair{900, 700}}) {
    Rgb c = at(x, y);
    EXPECT_LE(std::max({c.r, c.g, c.b}), 5) << x << "," << y;
  }
}

TEST_F(ScreensOnGL, TheBarEndsAtDoneOverTotalOf864Units) {
  Preloader* p = startPreloader();
  for (int i = 0;
       i < 400 && !(PreloaderTestAccess::done(*p) == 3 && PreloaderTestAccess::fadeLayer(*p)->getOpacity() == 0); ++i)
    frame();
  ASSERT_EQ(PreloaderTestAccess::done(*p), 3);
  ASSERT_EQ(p->total(), 6);
  // The middle piece starts at 512 - 436 / 2 and runs 3 / 6 x 864 / 2.
  const int32_t y = 384 - 441 / 2;
  const int32_t start = 512 - 218, end = start + 216;
  const auto bar = screenkit::kBarColour;
  expectNear(start + 4, y, {bar.r, bar.g, bar.b});
  expectNear(end - 3, y, {bar.r, bar.g, bar.b});
  // Three pixels past the end, red must be low, which shows the bar stops there.
  EXPECT_LT(at(end + 3, y).r, 100) << "nothing of the bar past its end";
}

TEST_F(ScreensOnGL, OutsideADialogTheScreenShowsAt54Of255) {
  window(1024, 768);
  CCSpriteFrameCache::shared()->addFramesWithFile("common_content2_2048.plist");
  auto* owner = new QuietDialogOwner;
  owner->init();
  owner->autorelease();
  owner->addChild(CCLayerColor::create(ccColor4B{255, 255, 255, 255}));
  CCScene* scene = CCScene::create();
  scene->addChild(owner);
  run(scene);
  expectNear(5, 5, {255, 255, 255});
  auto* dialog = new ModalDialog(owner);
  owner->addChildZ(dialog, 10);
  dialog->open();
  frame();
  // A white backdrop that reads 54 in both corners once the dialog opens means the dimming covers
  // the whole screen.
  expectNear(5, 5, {54, 54, 54});
  expectNear(1018, 762, {54, 54, 54});
}

}  // namespace
