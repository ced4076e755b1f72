// The shop front on the kit: the keyboard's cycle through the groups,
// the group buttons' baskets, the ways back to the main menu and the
// entering sound.
#include "module/game/screens/menus/shop.h"

#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/cc_director_access.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_access.h"
#include "module/game/screens/test/shop_basket_access.h"
#include "module/game/screens/test/shop_screens_kit.h"

using namespace scene2d;

namespace {

// Each test gets the shop screens' kit, a flat "shop_content" sheet holding the three group
// pictures, and a shop window sound built by wav(300), which windowSounds picks out by its first
// sample of 300.
class ShopFrontTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeShopScreensKit();
    auto& files = host().files;
    for (const auto& file : screenkit::flatSheet("shop_content", {"shop_gadgets", "shop_tricks", "shop_clothes"},
                                                 screenkit::kMenuColour))
      files[file.name].bytes = file.bytes;
    files["ui_window_shop.wav"].bytes = screenkit::wav(300);
  }
  // Opens the shop in a 1024×768 window, lets the entry finish, and returns the running Shop
  // layer.
  Shop* start() {
    window(1024, 768);
    run(Shop::createScene());
    settle();
    return screen<Shop>();
  }
  // Counts the mixer's plays of the shop window sound. Empty plays are skipped first, so
  // samples[0] is never read on them.
  static int windowSounds() {
    int n = 0;
    for (const auto& play : qkfake::mixer().plays) n += !play.samples.empty() && play.samples[0] == 300;
    return n;
  }
};

// Each case starts a fresh shop on gadgets (0) and presses its keys. Three Downs go 0→1→2 and wrap
// to 0, one Left wraps back to gear (2), and Up then Right go 0→2 and wrap to 0.
TEST_F(ShopFrontTest, ArrowsCycleGadgetsTricksGearAndWrapAtBothEnds) {
  const struct {
    std::vector<int32_t> keys;
    size_t highlighted;  // gadgets 0, tricks 1, gear 2
  } cases[] = {
      {{}, 0},
      {{qvoKeyRight}, 1},
      {{qvoKeyDown, qvoKeyDown}, 2},
      {{qvoKeyDown, qvoKeyDown, qvoKeyDown}, 0},
      {{qvoKeyLeft}, 2},
      {{qvoKeyUp, qvoKeyUp}, 1},
      {{qvoKeyUp, qvoKeyRight}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    Shop* shop = start();
    for (int32_t code : c.keys) key(code);
    EXPECT_EQ(ShopTestAccess::highlighted(*shop), ShopTestAccess::groupButtons(*shop)[c.highlighted]);
    // Exactly one group button is selected, and it is the highlighted one.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ShopTestAccess::groupButtons(*shop)[i]->isSelected(), i == c.highlighted);
    // Tearing down and setting up again gives the next case a fresh harness and kit, so no
    // highlight carries over.
    TearDown();
    SetUp();
  }
}

// Right presses move the highlight to the group and Enter opens it. The basket is looked for as
// the first child of the fade's incoming scene.
TEST_F(ShopFrontTest, EachGroupButtonOpensItsBasketFromTheShop) {
  const struct {
    int32_t right;
    const char* group;
  } cases[] = {{0, "GADGETS"}, {1, "TRICK"}, {2, "CLOTHING"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    Shop* shop = start();
    for (int i = 0; i < c.right; ++i) key(qvoKeyRight);
    key(qvoKeyEnter);
    auto* fade = dynamic_cast<CCTransitionScene*>(CCDirectorTestAccess::getNextScene(*director));
    ASSERT_NE(fade, nullptr);
    auto* basket = dynamic_cast<ShopBasket*>(static_cast<CCNode*>(fade->getInScene()->getChildren()->objectAtIndex(0)));
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ(ShopBasketTestAccess::group(*basket), c.group);
    EXPECT_TRUE(ShopBasketTestAccess::isFromShop(*basket));
    // Enter gives one click, and the shop's keypad is off from then on, so further keys cannot
    // reach the screen it is leaving.
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(shop->isKeypadEnabled());
    TearDown();
    SetUp();
  }
}

// Unlike start(), the screen is fetched before settling. Once settled, the keys are on and the
// window sound has played exactly once.
TEST_F(ShopFrontTest, EnteringPlaysTheShopsSoundAndSwitchesTheKeysOn) {
  window(1024, 768);
  run(Shop::createScene());
  Shop* shop = screen<Shop>();
  ASSERT_NE(shop, nullptr);
  settle();
  EXPECT_TRUE(shop->isKeypadEnabled());
  EXPECT_EQ(windowSounds(), 1);
}

// Esc leaves without a click and the back button with one. Either way the shop's frames leave the
// cache at once, before the fade has settled.
TEST_F(ShopFrontTest, BackAndEscLeaveForTheMainMenuWithoutTheShopsFrames) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    Shop* shop = start();
    // The frame is there before leaving, so its absence afterwards shows it was removed.
    ASSERT_NE(CCSpriteFrameCache::shared()->frameByName("shop_tricks_2048.png"), nullptr);
    if (escape)
      key(qvoKeyEsc);
    else
      ShopTestAccess::backButton(*shop)->activate();
    EXPECT_EQ(clicks(), escape ? 0 : 1);
    EXPECT_EQ(CCSpriteFrameCache::shared()->frameByName("shop_tricks_2048.png"), nullptr);
    settle();
    EXPECT_NE(screen<MainScene>(), nullptr);
    TearDown();
    SetUp();
  }
}

// Switching the controls back on is checked on the group buttons only.
TEST_F(ShopFrontTest, ControlsOffDisablesBackAndEveryGroupButton) {
  Shop* shop = start();
  shop->setControlsEnabled(false);
  EXPECT_FALSE(ShopTestAccess::backButton(*shop)->isEnabled());
  for (CCMenuItem* button : ShopTestAccess::groupButtons(*shop)) EXPECT_FALSE(button->isEnabled());
  shop->setControlsEnabled(true);
  for (CCMenuItem* button : ShopTestAccess::groupButtons(*shop)) EXPECT_TRUE(button->isEnabled());
}

}  // namespace
