// The shop baskets on the selection kit's shop (tricks FLIP free and ROLL,
// gadgets G_ONE and G_TWO, clothing C_ONE): free tricks, purchases and
// their one save, equipment kept by back and dropped by Esc, the
// remembered plates, the keys, and a pushed basket popping back.
#include "module/game/screens/menus/shop_basket.h"

#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/menus/shop.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/screens/test/shop_basket_access.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/screens/widgets/info_plate.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/user_record_access.h"

using namespace scene2d;

namespace {

// A screen under a pushed basket, counting its arrivals.
class Below : public CCLayer {
 public:
  // The base call comes first; arrivals counts each time the layer finishes entering, which the
  // pop test compares.
  void onEnterSceneDone() override {
    CCLayer::onEnterSceneDone();
    ++arrivals;
  }
  int arrivals = 0;
};

class ShopBasketTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The selection kit's files are written anew before each test.
    screenkit::writeSelectionKit();
  }
  // fromShop defaults to true, so back fades to a new shop front.
  ShopBasket* start(const std::string& group, bool fromShop = true) {
    window(1024, 768);
    run(ShopBasket::createScene(group, fromShop));
    settle();
    return screen<ShopBasket>();
  }
  static UserRecord& user() { return *UserRecord::current(); }
  // Saves of the profile's record that landed so far.
  size_t saves() {
    // Waits for the writer so pending saves are counted; each rename onto the record's path counts
    // as one save.
    PlayerFileWriter::instance()->waitIdle();
    const std::string path = UserRecordTestAccess::getPath(user());
    size_t n = 0;
    for (const auto& rename : host().renames) n += rename.second == path;
    return n;
  }
};

TEST_F(ShopBasketTest, AFreeTrickIsOwnedTheFirstTimeAndTheProfileKeepsIt) {
  // FLIP is the free trick; its ownership has to come from opening the basket.
  ASSERT_FALSE(user().hasShopItem("FLIP", "TRICK"));
  ShopBasket* basket = start("TRICK");
  ASSERT_EQ(ShopBasketTestAccess::scroller(*basket)->plates().size(), 2u);
  EXPECT_TRUE(ShopBasketTestAccess::scroller(*basket)->plates()[0]->bought);
  EXPECT_FALSE(ShopBasketTestAccess::scroller(*basket)->plates()[1]->bought);
  EXPECT_TRUE(user().hasShopItem("FLIP", "TRICK"));
  EXPECT_FALSE(user().hasShopItem("ROLL", "TRICK"));
}

TEST_F(ShopBasketTest, AGadgetBoughtTwiceGivesTwoCopiesEachPurchaseOneSave) {
  user().addCoins(100);
  ShopBasket* basket = start("GADGETS");
  for (int i = 0; i < 2; ++i) {
    const size_t before = saves();
    // 30.9 coins per copy: exactly one save each time, and 30 coins taken each time.
    basket->onPurchaseConfirmed("G_ONE", "GADGETS", 30.9f);
    EXPECT_EQ(saves() - before, 1u) << "item and coins together";
  }
  EXPECT_EQ(user().countGadget("G_ONE"), 2);
  EXPECT_EQ(user().getCoins(), 100 - 2 * 30) << "the price truncated";
}

TEST_F(ShopBasketTest, AnOwnedTrickBoughtAgainAddsNothing) {
  user().addCoins(300);
  ShopBasket* basket = start("TRICK");
  basket->onPurchaseConfirmed("ROLL", "TRICK", 100);
  // The whole serialised record shows that buying an owned trick again changes nothing; the price
  // of 0 keeps the coins out of it.
  const std::string once = user().serialise();
  basket->onPurchaseConfirmed("ROLL", "TRICK", 0);
  EXPECT_EQ(user().serialise(), once);
  EXPECT_TRUE(ShopBasketTestAccess::scroller(*basket)->plates()[1]->bought) << "the plate is marked";
}

TEST_F(ShopBasketTest, AfterAPurchaseTheCoinPlateCountsDownToTheNewTotal) {
  user().addCoins(100);
  ShopBasket* basket = start("CLOTHING");
  // 120 frames let the plate finish counting to the starting 100 before the purchase.
  frames(120);
  ASSERT_EQ(InfoPlateTestAccess::shown(*InfoPlate::current()), 100);
  basket->onPurchaseConfirmed("C_ONE", "CLOTHING", 50);
  frames(5);
  // After 5 frames the shown count lies strictly between the old and the new total.
  EXPECT_LT(InfoPlateTestAccess::shown(*InfoPlate::current()), 100);
  EXPECT_GT(InfoPlateTestAccess::shown(*InfoPlate::current()), 50);
  frames(120);
  EXPECT_EQ(InfoPlateTestAccess::shown(*InfoPlate::current()), 50);
}

TEST_F(ShopBasketTest, EquippedClothingIsKeptByBackAndDroppedByEsc) {
  // Runs once with back and once with Esc; TearDown and SetUp between the runs give each a fresh
  // record.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    user().addCoins(100);
    ShopBasket* basket = start("CLOTHING");
    basket->onPurchaseConfirmed("C_ONE", "CLOTHING", 50);
    ASSERT_EQ(ShopBasketTestAccess::scroller(*basket)->checkedPlateNames(), std::vector<std::string>{"C_ONE"});
    if (escape)
      key(qvoKeyEsc);
    else
      ShopBasketTestAccess::backButton(*basket)->activate();
    // Back saves the checked clothing; Esc leaves the clothes empty.
    EXPECT_EQ(user().getClothes().empty(), escape);
    settle();
    EXPECT_NE(screen<Shop>(), nullptr) << "a new shop front";
    TearDown();
    SetUp();
  }
}

TEST_F(ShopBasketTest, BackRemembersThePlateAndTheFrontsEscForgetsEveryGroup) {
  ShopBasket* basket = start("TRICK");
  // One page to the right lands on ROLL, the second trick.
  key(qvoKeyRight);
  frames(60);
  ASSERT_EQ(ShopBasketTestAccess::scroller(*basket)->currentPlateName(), "ROLL");
  ShopBasketTestAccess::backButton(*basket)->activate();
  EXPECT_EQ(SelectionMemory::instance()->getTrickSelection(), "ROLL");
  settle();
  ASSERT_NE(screen<Shop>(), nullptr);
  // A basket built after back starts with ROLL as its remembered item.
  director->replaceScene(ShopBasket::createScene("TRICK", true));
  settle();
  EXPECT_EQ(ShopBasketTestAccess::rememberedItem(*screen<ShopBasket>()), "ROLL");
  director->replaceScene(Shop::createScene());
  settle();
  // Esc on the front sets every group's memory to the name no item has.
  key(qvoKeyEsc);
  const SelectionMemory* memory = SelectionMemory::instance();
  for (const std::string& item : {memory->getTrickSelection(), memory->getClothingSelection(), memory->getGadgetSelection()})
    EXPECT_EQ(item, "\xFF");
}

TEST_F(ShopBasketTest, KeysPageAndLeaveButUpAndDownDoNothing) {
  ShopBasket* basket = start("TRICK");
  // The basket maps neither up nor down, so the page stays 0.
  key(qvoKeyUp);
  key(qvoKeyDown);
  frames(30);
  EXPECT_EQ(ShopBasketTestAccess::scroller(*basket)->currentPage(), 0);
  key(qvoKeyRight);
  frames(60);
  EXPECT_EQ(ShopBasketTestAccess::scroller(*basket)->currentPage(), 1);
  key(qvoKeyLeft);
  frames(60);
  EXPECT_EQ(ShopBasketTestAccess::scroller(*basket)->currentPage(), 0);
  // Each of the three activate keys presses buy once: one click, one dialog and keys off until Esc
  // closes it.
  for (int32_t code : {qvoKeyEnter, qvoKeySpace, qvoKeyNumPadEnter}) {
    const int before = clicks();
    key(code);
    EXPECT_EQ(clicks() - before, 1) << code << " presses buy";
    // Buy opens the purchase dialog, which takes the keys until Esc closes it.
    EXPECT_EQ(screenkit::all<ShopModalDialog>(basket).size(), 1u) << code;
    EXPECT_FALSE(basket->isKeypadEnabled()) << code;
    key(qvoKeyEsc);
    EXPECT_TRUE(screenkit::all<ShopModalDialog>(basket).empty()) << code;
    EXPECT_TRUE(basket->isKeypadEnabled()) << code;
  }
  // This key leaves the basket: keys go off at once and a shop front follows.
  key(qvoKey1);
  EXPECT_FALSE(basket->isKeypadEnabled());
  settle();
  EXPECT_NE(screen<Shop>(), nullptr);
}

TEST_F(ShopBasketTest, APushedGadgetBasketPopsBackAndTheSceneBelowEntersAgain) {
  window(1024, 768);
  // The layer under the basket is a Below, so its arrivals show when it enters again.
  auto* below = new Below;
  below->init();
  below->autorelease();
  CCScene* scene = CCScene::create();
  scene->addChild(below);
  run(scene);
  settle();
  const int arrivals = below->arrivals;
  // fromShop is false, so back must pop instead of fading to a shop front.
  director->pushScene(ShopBasket::createScene("GADGETS", false));
  settle();
  ShopBasket* basket = screen<ShopBasket>();
  ASSERT_NE(basket, nullptr);
  // A gadget basket has the slot panel.
  EXPECT_NE(ShopBasketTestAccess::gadgetSlots(*basket), nullptr);
  ShopBasketTestAccess::backButton(*basket)->activate();
  settle();
  EXPECT_EQ(director->getRunningScene(), scene);
  EXPECT_EQ(below->arrivals, arrivals + 1);
}

TEST_F(ShopBasketTest, WhileADialogIsUpTheBasketsControlsAreOffAndClosingBringsThemBack) {
  ShopBasket* basket = start("GADGETS");
  // Called directly, as opening a purchase dialog would; onDialogClosed must undo all of it.
  basket->setControlsEnabled(false);
  EXPECT_FALSE(ShopBasketTestAccess::buyButton(*basket)->isEnabled());
  EXPECT_FALSE(ShopBasketTestAccess::backButton(*basket)->isEnabled());
  EXPECT_FALSE(basket->isKeypadEnabled());
  basket->onDialogClosed(true);
  EXPECT_TRUE(ShopBasketTestAccess::buyButton(*basket)->isEnabled());
  EXPECT_TRUE(basket->isKeypadEnabled());
}

}  // namespace
