// Clipping on Mesa: the options screen's open list and the profiles
// screen's plates draw only inside their scissor boxes, and a frame that
// leaves out or cuts covered draws keeps every clip.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/texel_texture.h"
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

// A node that clips to x < 40 of a 96 x 24 window holds a translucent
// picture 80 wide and, after it, an opaque one from x 60, which covers
// nothing inside the clip: the frame must not change with the plan, which
// leaves the opaque picture out.
TEST_F(ClippingOnGL, APlannedFrameKeepsTheClipOfWhatItCutsAndOfWhatFollows) {
  constexpr int32_t kW = 96, kH = 24;
  struct Case {
    const char* what;
    // The clipping node, holding `content` and clipping it to x < 40.
    std::function<CCNode*(CCNode* content)> clipper;
  };
  const Case cases[] = {
      {"a clipped layer",
       [](CCNode* content) -> CCNode* {
         ClippedLayer* clip = ClippedLayer::create(0, 0, 40, kH);
         clip->init();
         clip->addChild(content);
         clip->autorelease();
         return clip;
       }},
      {"a vertical scroller",
       [](CCNode* content) -> CCNode* {
         auto* scroller = new VerticalScroller({{content, 1}}, 0, 0);
         scroller->setViewSize(40, kH);
         scroller->autorelease();
         return scroller;
       }},
  };
  const auto picture = [](CCTexture2D* texture, CCNode* parent, float x, float w) {
    CCSprite* s = CCSprite::createWithTexture(texture);
    s->setAnchorPoint(CCPoint(0, 0));
    s->setPosition(CCPoint(x, 0));
    s->setScaleX(w / 2);
    s->setScaleY(kH / 2.0f);
    parent->addChild(s);
  };
  window(kW, kH);
  CCTexture2D* translucent = texelTexture(2, 2, {0xFF000080, 0xFF000080, 0xFF000080, 0xFF000080}, true);
  CCTexture2D* opaque = texelTexture(2, 2, {0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF}, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> shots[2];
    int draws[2] = {};
    for (bool planned : {false, true}) {
      CCScene* scene = CCScene::create();
      CCLayerColor* ground = CCLayerColor::create(ccColor4B{0, 160, 0, 255});
      ground->setContentSize(CCSize(kW, kH));
      scene->addChild(ground);
      CCNode* content = CCNode::create();
      picture(translucent, content, 0, 80);
      picture(opaque, content, 60, 36);
      scene->addChild(c.clipper(content));
      ccOcclusionCulling() = planned;
      if (director->getRunningScene())
        director->replaceScene(scene);
      else
        director->runWithScene(scene);
      frame();
      const size_t from = gl().calls.size();
      frame();
      shots[planned] = gl().readPixels(0, 0, kW, kH);
      draws[planned] = 0;
      for (size_t i = from; i < gl().calls.size(); ++i)
        draws[planned] += std::string(gl().calls[i].name) == "glDrawArrays";
    }
    ASSERT_EQ(shots[0].size(), size_t(kW * kH * 4));
    int differing = 0;
    for (size_t i = 0; i < shots[0].size(); i += 4)
      differing += !std::equal(&shots[0][i], &shots[0][i] + 4, &shots[1][i]);
    EXPECT_EQ(differing, 0) << "pixels that differ between the plan off and on";
    EXPECT_TRUE(is(50, 12, {0, 160, 0})) << "the planned frame shows nothing right of the clip";
    // The opaque picture lies wholly outside the clip: the plan leaves it
    // out, and the frame is not drawn again whole.
    EXPECT_EQ(draws[true], draws[false] - 1);
  }
  translucent->release();
  opaque->release();
}

}  // namespace
