// Clipping on Mesa: the options screen's open list and the profiles
// screen's plates draw only inside their scissor boxes.
#include <cstdint>
#include <cstdlib>

#include "module/framework/menu/cc_menu_item.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/menus/users_profile.h"
#include "module/game/screens/test/clipped_layer_access.h"
#include "module/game/screens/test/drop_down_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_screens_kit.h"
#include "module/game/screens/widgets/clipped_layer.h"
#include "module/game/screens/widgets/drop_down.h"
#include "module/game/screens/widgets/users_profile_plate.h"
#include "module/game/screens/widgets/vertical_scroller_with_plates.h"
#include "module/game/services/player/profile_index.h"

using namespace scene2d;

namespace {

class ClippingOnGL : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeShopScreensKit();
    screenkit::writeTexts(screenkit::kShopScreensTexts);
  }
  bool is(int32_t x, int32_t y, screenkit::Colour c) const {
    const uint32_t p = gl().pixel(x, y);
    const int r = int(p >> 24 & 0xFF), g = int(p >> 16 & 0xFF), b = int(p >> 8 & 0xFF);
    return std::abs(r - c.r) <= 3 && std::abs(g - c.g) <= 3 && std::abs(b - c.b) <= 3;
  }
};

TEST_F(ClippingOnGL, AnOpenListDrawsItsRowsOnlyAboveTheBoxBottom) {
  window(1366, 768);
  run(OptionDialog::createScene());
  settle();
  DropDown* language = screen<OptionDialog>()->languageDropDown();
  language->toggle(nullptr);
  frames(2);
  // The box runs from y 9 up; the last row's centre sits at 9, 22 pixels high.
  ASSERT_EQ(ClippedLayerTestAccess::rectY(*DropDownTestAccess::clippedLayer(*language)), 9);
  const CCPoint lastRow = DropDownTestAccess::itemButtons(*language).back()->getParent()->convertToWorldSpace(
      DropDownTestAccess::itemButtons(*language).back()->getPosition());
  ASSERT_NEAR(lastRow.y, 9, 0.5);
  // Left of the row's centred label.
  const int32_t x = int32_t(lastRow.x) - 120;
  EXPECT_TRUE(is(x, 15, screenkit::kRowColour));
  EXPECT_FALSE(is(x, 3, screenkit::kRowColour));
  language->toggle(nullptr);
  frames(2);
  EXPECT_FALSE(is(x, 15, screenkit::kRowColour)) << "a closed list draws no rows";
}

TEST_F(ClippingOnGL, ProfilePlatesDrawOnlyInsideTheScrollersBox) {
  ProfileIndex* index = ProfileIndex::instance();
  for (int i = 1; i < 30; ++i) index->addUser("P" + std::to_string(i));
  index->switchTo("DemoUser");
  window(1024, 768);
  run(UsersProfile::createScene());
  settle();
  VerticalScrollerWithPlates* scroller = screen<UsersProfile>()->getScroller();
  // The box: the scroller's corners in the window, (17, 154) and 1000 x 401.
  const CCPoint low = scroller->getParent()->convertToWorldSpace(scroller->getPosition());
  ASSERT_NEAR(low.x, 17, 0.5);
  ASSERT_NEAR(low.y, 154, 0.5);
  // A light plate across the box's bottom edge.
  const UsersProfilePlate* across = nullptr;
  CCPoint bottom, top;
  for (size_t j = 0; j < scroller->getPlates().size() && !across; j += 2) {
    auto* plate = static_cast<UsersProfilePlate*>(scroller->getPlates()[j]);
    bottom = plate->convertToWorldSpace(CCPoint(0, 0));
    top = plate->convertToWorldSpace(CCPoint(plate->getWidth(), plate->getHeight()));
    if (bottom.y < low.y - 3 && top.y > low.y + 3) across = plate;
  }
  ASSERT_NE(across, nullptr);
  const int32_t x = int32_t((bottom.x + top.x) / 2);
  EXPECT_TRUE(is(x, int32_t(low.y) + 2, screenkit::kProfileRowColour));
  EXPECT_FALSE(is(x, int32_t(low.y) - 3, screenkit::kProfileRowColour));
}

}  // namespace
