// What the purchase dialog, the tricks window and the end-of-run screen
// draw, probed on Mesa against the kit's colours: the lit and the dark
// stars, an owned trick plate's tint, and an item picture from a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/test/run_end_kit.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/services/catalogue/purchase_request.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

struct Rgb {
  int r, g, b;
};

class RunEndOnGL : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeRunEndKit();
    window(1024, 768);
  }
  // Window pixels, rows counted from the bottom.
  void expectNear(int32_t x, int32_t y, screenkit::Colour want, int tolerance = 2) const {
    const uint32_t p = gl().pixel(x, y);
    const Rgb got{int(p >> 24 & 0xFF), int(p >> 16 & 0xFF), int(p >> 8 & 0xFF)};
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << x << "," << y << ": " << got.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << x << "," << y << ": " << got.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << x << "," << y << ": " << got.b;
  }
};

TEST_F(RunEndOnGL, AfterTheAnimationTheEarnedStarsAreLitAndTheOthersDark) {
  GameSettings::instance()->setTrackName("DOWNTOWN_STORY_01");
  RunResult result;
  result.completed = 1;
  result.bonusesTotal = result.bonusesTaken = 5;
  result.tricksTotal = 2;
  result.tricksDone = 1;  // two stars of three
  result.timeMs = 60000;
  run(EndGameScene::createScene(result));
  frames(240);
  // The front layer is scaled by 0.5 about the centre; the stars sit
  // 178 units apart, 270 below the centre.
  expectNear(512 - 89, 384 - 135, screenkit::kFullStarColour);
  expectNear(512, 384 - 135, screenkit::kFullStarColour);
  expectNear(512 + 89, 384 - 135, screenkit::kEmptyStarColour);
}

TEST_F(RunEndOnGL, AnOwnedTrickPlateIsTintedAndAnotherIsNot) {
  GameSettings::instance()->setTrackName("DOWNTOWN_STORY_02");
  const std::vector<std::string> names{"FLIP", "ROLL"};  // FLIP is free, so owned
  run(TricksWindow::createScene("", &names, true, nullptr));
  frame();
  // The plates 400 units apart at 108 below the centre, on a layer scaled
  // by 0.5 about it.
  expectNear(512 - 100, 384 - 54, {153, 204, 204});
  expectNear(512 + 100, 384 - 54, {255, 255, 255});
}

TEST_F(RunEndOnGL, TheDialogsPictureComesFromAFrame) {
  CCSpriteFrameCache::shared()->addFramesWithFile("common_content2_2048.plist");
  CCSpriteFrameCache::shared()->addFramesWithFile("pictures_2048.plist");
  auto* owner = new QuietDialogOwner;
  owner->init();
  owner->autorelease();
  CCScene* scene = CCScene::create();
  scene->addChild(owner);
  run(scene);
  PurchaseRequest request;
  request.itemName = "GADGET_FORCEBLASTER";
  request.group = "GADGETS";
  request.price = 30;
  request.imageName = "gadget_pic_2048.png";
  auto* dialog = new ShopModalDialog(owner, request);
  dialog->init();
  owner->addChildZ(dialog, 10);
  frame();
  // (-346, 72) on the content layer scaled by 0.5 about the centre.
  expectNear(512 - 173, 384 + 36, screenkit::kPictureColour);
}

}  // namespace
