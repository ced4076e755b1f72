// What the selection screens draw, probed on Mesa against the selection
// kit's colours: a hidden neighbour plate, the grey arrow, the lock mark
// going after a payment, and a track plate's lit and dark stars.
#include <cstdint>
#include <cstdlib>

#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/menus/location_scroller.h"
#include "module/game/screens/menus/track_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

using screenkit::Colour;

class SelectionOnGL : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeSelectionKit();
  }
  void expectNear(int32_t x, int32_t y, Colour want, int tolerance = 3) const {
    const uint32_t p = gl().pixel(x, y);
    const int r = int(p >> 24 & 0xFF), g = int(p >> 16 & 0xFF), b = int(p >> 8 & 0xFF);
    EXPECT_LE(std::abs(r - want.r), tolerance) << x << "," << y << " r " << r;
    EXPECT_LE(std::abs(g - want.g), tolerance) << x << "," << y << " g " << g;
    EXPECT_LE(std::abs(b - want.b), tolerance) << x << "," << y << " b " << b;
  }
  TrackScene* start(int32_t location) {
    window(1024, 768);
    SelectionMemory::instance()->currentLocation = location;
    run(TrackScene::createScene());
    settle();
    frames(30);
    return screen<TrackScene>();
  }
};

// The pictures are 1177 pixels wide on the window: the neighbour's would
// reach over the centred one from x 886.
TEST_F(SelectionOnGL, TheNeighbourPlateIsDrawnOnlyBetweenPages) {
  start(0);
  expectNear(1000, 384, screenkit::kDowntownColour);
  const int32_t top = 384;
  app().button(0, 1, 700, top);
  app().motion(600, top);
  frames(3);
  expectNear(1000, 384, screenkit::kParkColour);
  app().button(0, 0, 600, top);
}

TEST_F(SelectionOnGL, TheGreyArrowBlendsAt150Of255) {
  for (const char* picture : {"DOWNTOWN.png", "PARK.png", "TECHNO.png"}) host().files.erase(picture);
  start(0);
  // The sheet's colour tinted by 130 / 255, at 150 / 255 over black.
  const Colour sheet = screenkit::kTrackSheetColour;
  auto blended = [](uint8_t c) { return uint8_t(c * 130 / 255 * 150 / 255); };
  expectNear(45, 384, {blended(sheet.r), blended(sheet.g), blended(sheet.b)});
  const int32_t nextX = 512 + (1536 - 90 - 512) / 2;
  expectNear(nextX, 384, sheet);
}

TEST_F(SelectionOnGL, TheLockMarkGoesOnceTheLocationIsPaidFor) {
  TrackScene* scene = start(1);
  expectNear(512, 384, screenkit::kCommonColour);
  scene->chooseLocation(1);
  UserRecord::current()->addCoins(100);
  screenkit::all<ModalDialog>(scene).front()->onPayButton(nullptr);
  frames(2);
  expectNear(512, 384, screenkit::kParkColour);
}

TEST_F(SelectionOnGL, ATrackPlateLightsAsManyStarsAsItWasGiven) {
  window(1024, 768);
  for (const char* sheet : {"common_content1", "track_content"})
    CCSpriteFrameCache::shared()->addFramesWithFile((sheet + std::string("_2048.plist")).c_str());
  auto* plate = new Scroller_plate(0, "DT_1", 0, 2, 0, "First", 650, 478, false);
  plate->autorelease();
  plate->setPosition(CCPoint(512, 384));
  CCScene* scene = CCScene::create();
  scene->addChild(plate);
  run(scene);
  frame();
  // Top right corners at x 605, 719 and 833, y 603; 19 pixels wide.
  expectNear(595, 594, screenkit::kTrackSheetColour);
  expectNear(709, 594, screenkit::kTrackSheetColour);
  expectNear(823, 594, screenkit::kCommonColour);
}

}  // namespace
