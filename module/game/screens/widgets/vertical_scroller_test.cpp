// The vertical scroller with plates on the kit: taps and drags, the
// cancelled button press, flinging and the bounce, the wheel, the resting
// place of a short list, the fast glide and the thumb at a zero range.
#include <cmath>
#include <vector>

#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_screens_kit.h"
#include "module/game/screens/test/vertical_scroller_access.h"
#include "module/game/screens/widgets/scroller_delegate.h"
#include "module/game/screens/widgets/vertical_scroller_plate.h"
#include "module/game/screens/widgets/vertical_scroller_with_plates.h"

using namespace scene2d;

namespace {

// Five plates of 100 in a view of 250 give a range of 250 and a rest margin of 30; the
// expectations below are built on these numbers.
constexpr float kPlateHeight = 100, kViewHeight = 250;
constexpr CCPoint kOrigin(100, 100);

// A 200 by 100 plate. make sets the sizes that addPlate reads and returns an autoreleased object.
class TestPlate : public VerticalScrollerPlate {
 public:
  static TestPlate* make() {
    auto* plate = new TestPlate;
    plate->init();
    plate->width_ = 200;
    plate->height_ = kPlateHeight;
    plate->autorelease();
    return plate;
  }
  // A button over the whole plate, counting its presses.
  CCMenuItem* addButton() {
    // The button is the plate's size, centred at (100, 50), in a menu at the plate's origin, so
    // any touch on the plate lands on it.
    CCSprite* image = emptySprite();
    image->setContentSize(CCSize(200, kPlateHeight));
    button = CCMenuItemSprite::create(image, nullptr, this, ccMenuSel(&TestPlate::pressed));
    button->setContentSize(CCSize(200, kPlateHeight));
    button->setPosition(CCPoint(100, kPlateHeight / 2));
    CCMenu* menu = CCMenu::create({button});
    menu->setPosition(CCPoint(0, 0));
    addChild(menu);
    return button;
  }
  void pressed(CCObject*) { ++presses; }
  CCMenuItem* button = nullptr;
  int presses = 0;
};

class Taps : public ScrollerDelegate {
 public:
  void plateTapped(VerticalScrollerPlate* plate) override { tapped.push_back(plate); }
  std::vector<VerticalScrollerPlate*> tapped;
};

class VerticalScrollerTest : public ScreenTest {
 protected:
  // Builds a 1024 by 768 window and a scroller at (100, 100) with a 400 by 250 view and the given
  // plates. The scene holds the scroller before the reference from create is released.
  VerticalScrollerWithPlates* start(int plates) {
    window(1024, 768);
    screenkit::writeShopScreensKit();
    CCSpriteFrameCache::shared()->addFramesWithFile("common_content1_2048.plist");
    scroller = VerticalScrollerWithPlates::createSingleLayer(0, 0);
    scroller->setPosition(kOrigin);
    scroller->setViewSize(400, kViewHeight);
    scroller->setDelegate(&taps);
    for (int i = 0; i < plates; ++i) {
      TestPlate* plate = TestPlate::make();
      made.push_back(plate);
      scroller->addPlate(plate);
    }
    CCScene* scene = CCScene::create();
    scene->addChild(scroller);
    scroller->release();
    run(scene);
    return scroller;
  }
  // With any plate added, the plates layer rests at the minimum 0 less the margin of 30, so -30.
  float layerY() const { return scroller->getLayer(0)->getPositionY(); }
  // Mouse events at scroller points, y up.
  void press(float x, float y, int32_t button = 0) { app().button(button, 1, at(x), flip(y)); }
  void moveTo(float x, float y) { app().motion(at(x), flip(y)); }
  void release(float x, float y) { app().button(0, 0, at(x), flip(y)); }
  int32_t at(float x) const { return int32_t(kOrigin.x + x); }
  // Scroller y points up and window y points down, so y 70 becomes 768 - 170 = 598.
  int32_t flip(float y) const { return int32_t(768 - (kOrigin.y + y)); }
  // Presses and releases a wheel button at scroller (50, 100); per the test below, button 4 raises
  // the layer by 100 and button 3 lowers it.
  void wheel(int32_t button) {
    press(50, 100, button);
    app().button(button, 0, at(50), flip(100));
  }

  VerticalScrollerWithPlates* scroller = nullptr;
  std::vector<TestPlate*> made;
  Taps taps;
};

// Plate j has its bottom at 250 - (j + 1) x 100, so plate 0 sits at 150 and plate 4 at -250.
TEST_F(VerticalScrollerTest, PlatesStackFromTheTopAndTheListRestsAMarginBelow) {
  start(5);
  EXPECT_FLOAT_EQ(VerticalScrollerTestAccess::margin(*scroller), 30);
  EXPECT_FLOAT_EQ(VerticalScrollerTestAccess::maximum(*scroller), 5 * kPlateHeight - kViewHeight);
  for (size_t j = 0; j < made.size(); ++j)
    EXPECT_FLOAT_EQ(made[j]->getPositionY(), kViewHeight - float(j + 1) * kPlateHeight);
  EXPECT_FLOAT_EQ(layerY(), -30);
}

TEST_F(VerticalScrollerTest, ATapUnderTheThresholdReachesTheDelegateWithItsPlate) {
  start(5);
  // Plate 1 spans scroller y 20-120 at rest.
  press(50, 70);
  // A travel of 15 starts no drag, and the layer stays put.
  moveTo(50, 85);
  EXPECT_EQ(VerticalScrollerTestAccess::dragState(*scroller), 0);
  EXPECT_FLOAT_EQ(layerY(), -30);
  // The release point 85 is 115 in the layer and 135 below its top of 250, so the plate index is
  // 135 / 100 = 1.
  release(50, 85);
  ASSERT_EQ(taps.tapped.size(), 1u);
  EXPECT_EQ(taps.tapped[0], made[1]);
  EXPECT_TRUE(scroller->acceptsTaps());
}

TEST_F(VerticalScrollerTest, ATouchOutsideTheViewNeitherDragsNorTaps) {
  start(5);
  // y 290 is above the 250-high view, so the touch did not start inside it.
  press(50, kViewHeight + 40);
  moveTo(50, kViewHeight + 100);
  release(50, kViewHeight + 100);
  EXPECT_FALSE(scroller->acceptsTaps());
  EXPECT_TRUE(taps.tapped.empty());
  EXPECT_FLOAT_EQ(layerY(), -30);
}

TEST_F(VerticalScrollerTest, ADragFromAButtonCancelsItsPressPastTwentyAndTapsNothing) {
  start(5);
  CCMenuItem* button = made[1]->addButton();
  // Scroller y 70 lies on plate 1, so the press selects its button.
  press(50, 70);
  EXPECT_TRUE(button->isSelected());
  moveTo(50, 80);
  EXPECT_TRUE(button->isSelected()) << "10 is no drag yet";
  // At 30 from the press, the scroller takes the drag, deselects the button and moves the layer
  // the full 30, to 0.
  moveTo(50, 100);
  EXPECT_EQ(VerticalScrollerTestAccess::dragState(*scroller), 1);
  EXPECT_FALSE(button->isSelected());
  EXPECT_NEAR(layerY(), -30 + 30, 1e-4) << "the list follows the pointer from the last point";
  // A travel of 30 is not under the tap distance, so the delegate gets nothing.
  release(50, 100);
  EXPECT_EQ(made[1]->presses, 0);
  EXPECT_TRUE(taps.tapped.empty());
}

TEST_F(VerticalScrollerTest, AFlingPastTheEndGlidesThenBouncesBackInAnEighthOfTheGlide) {
  start(5);
  // The range 250 plus the margin 30 gives a top of 280.
  const float top = VerticalScrollerTestAccess::maximum(*scroller) + VerticalScrollerTestAccess::margin(*scroller);
  press(50, 20);
  float y = 20;
  // Six moves of 40, one frame apart, 240 in all, end at y 260 before the release.
  for (int i = 0; i < 6; ++i) {
    y += 40;
    moveTo(50, y);
    frame();
  }
  release(50, y);
  int pastAt = -1;
  for (int i = 0; i < 60 && pastAt < 0; ++i) {
    frame();
    if (layerY() > top) pastAt = i;
  }
  ASSERT_GE(pastAt, 0) << "the glide carries the list past its end";
  // 0.125 x 0.5 s out and 0.125 x 0.5 s back: 8 frames, one more for the check.
  frames(9);
  EXPECT_FLOAT_EQ(layerY(), top);
  frames(30);
  EXPECT_FLOAT_EQ(layerY(), top) << "and it stays";
}

TEST_F(VerticalScrollerTest, TheWheelMovesAHundredPerStepWithinTheEnds) {
  start(5);
  const float top = VerticalScrollerTestAccess::maximum(*scroller) + VerticalScrollerTestAccess::margin(*scroller);
  // From -30, step 3 can go no lower, three steps of 4 reach 270, the next stops at 280 rather
  // than 370, and step 3 brings the layer back to 180.
  const std::pair<int32_t, float> steps[] = {{3, -30}, {4, 70}, {4, 170}, {4, 270}, {4, top}, {3, top - 100}};
  for (const auto& [button, expected] : steps) {
    wheel(button);
    EXPECT_FLOAT_EQ(layerY(), expected) << button;
  }
}

TEST_F(VerticalScrollerTest, AShortListOnlyRestsAtMinusThreeTenthsOfAPlate) {
  start(2);
  // Two plates are 200 high, less than the view of 250, so the range is zero.
  EXPECT_FLOAT_EQ(VerticalScrollerTestAccess::maximum(*scroller), 0);
  wheel(4);
  EXPECT_FLOAT_EQ(layerY(), -30);
  // An upward drag of 120 with a release must settle back at -30 within 60 frames.
  press(50, 20);
  for (float y : {60.0f, 100.0f, 140.0f}) {
    moveTo(50, y);
    frame();
  }
  release(50, 140);
  frames(60);
  EXPECT_FLOAT_EQ(layerY(), -30);
}

TEST_F(VerticalScrollerTest, AFastScrollHidesTheScrollerUntilItsGlideEnds) {
  start(5);
  // A glide of (10 / 0.05) x dy / 6: 50 for 1.5.
  scroller->scrollBy(1.5f, true);
  EXPECT_FALSE(scroller->isVisible());
  frames(5);
  EXPECT_TRUE(scroller->isVisible());
  // The glide of 50 starts from the rest position -30.
  EXPECT_NEAR(layerY(), -30 + 50, 0.01);
}

TEST_F(VerticalScrollerTest, AtAZeroRangeTheThumbRestsAtTheTop) {
  // No plate is added, so plateHeight_ stays 0 and the range stays at the 0 given to
  // createSingleLayer.
  start(0);
  scroller->setupIndicators("slider_2048.png", "slider_line_2048.png", 350);
  ASSERT_NE(VerticalScrollerTestAccess::thumb(*scroller), nullptr);
  frame();
  const float y = VerticalScrollerTestAccess::thumb(*scroller)->getPositionY();
  // The thumb's y must be a number, and with no range it sits at the view's top, 250.
  EXPECT_TRUE(std::isfinite(y));
  EXPECT_FLOAT_EQ(y, kViewHeight);
}

TEST_F(VerticalScrollerTest, RemovingAPlateRestacksTheRestAndShrinksTheRange) {
  start(5);
  EXPECT_FALSE(scroller->removePlate(TestPlate::make()));
  ASSERT_TRUE(scroller->removePlate(made[1]));
  ASSERT_EQ(scroller->getPlates().size(), 4u);
  EXPECT_EQ(scroller->getPlates()[1], made[2]);
  // Plate 2 moves up into slot 1, with its bottom at 50.
  EXPECT_FLOAT_EQ(made[2]->getPositionY(), kViewHeight - 2 * kPlateHeight);
  // Four plates give 400 - 250 = 150.
  EXPECT_FLOAT_EQ(VerticalScrollerTestAccess::maximum(*scroller), 4 * kPlateHeight - kViewHeight);
}

}  // namespace
