// The tricks window on the screens' kit: its own plates for one to three
// tricks and the scroller for more, free tricks, taps and moves on the
// plates, buying a trick, the gadget panel's basket, back and play, and
// the form embedded in a paused run.
#include "module/game/screens/menus/tricks_window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/dialogs/shop_modal_dialog.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/gadget_slot.h"
#include "module/game/screens/menus/gadjet_slots.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/gadjet_slots_access.h"
#include "module/game/screens/test/horizontal_scroller_access.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/pause_layer_access.h"
#include "module/game/screens/test/run_end_kit.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_basket_access.h"
#include "module/game/screens/test/shop_modal_dialog_access.h"
#include "module/game/screens/test/tricks_window_access.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

using Names = std::vector<std::string>;

// Each test runs on a 1024 by 768 window, with the run-end kit written and DOWNTOWN_STORY_02 set
// as the current track.
class TricksWindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeRunEndKit();
    window(1024, 768);
    // The track name fixes which catalogue entries the labels read, such as the title "Rooftops "
    // that the tests look for.
    GameSettings::instance()->setTrackName("DOWNTOWN_STORY_02");
    // The track's location, as the track selection that opens the window
    // has set it.
    SelectionMemory::instance()->currentLocation = 0;
  }
  void TearDown() override {
    // The selection memory is a singleton, so it is destroyed here to keep currentLocation from
    // carrying over into the next test.
    SelectionMemory::destroyAll();
    ScreenTest::TearDown();
  }

  // The window over `names` as the track selection (or the end of a run)
  // shows it, after its fade.
  TricksWindow* open(Names list, bool fromSelection = true) {
    names = std::make_unique<Names>(std::move(list));
    CCScene* scene = TricksWindow::createScene("", names.get(), fromSelection, nullptr);
    // The first open runs the scene and later opens replace it, so one test can open several
    // windows in turn.
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    frame();
    return screen<TricksWindow>();
  }
  // A plate-layer point on the window (the layer is scaled by 0.5 about
  // the centre), in GL coordinates.
  static CCPoint onWindow(float x, float y) { return CCPoint(512 + (x - 512) / 2, 384 + (y - 384) / 2); }
  // The app takes y from the top, so GL y is flipped: a point at GL y 330 is pressed at app y 438.
  void press(CCPoint p) { app().button(0, 1, int32_t(p.x), int32_t(768 - p.y)); }
  void moveTo(CCPoint p) { app().motion(int32_t(p.x), int32_t(768 - p.y)); }
  void release(CCPoint p) { app().button(0, 0, int32_t(p.x), int32_t(768 - p.y)); }
  ShopModalDialog* dialogOf(TricksWindow* w) const {
    auto found = screenkit::all<ShopModalDialog>(w);
    return found.empty() ? nullptr : found.front();
  }
  // Adds the difference to reach the target, so 100 coins with a target of 150 adds 50, and a
  // lower target adds a negative amount.
  static void setCoins(int32_t coins) { UserRecord::current()->addCoins(coins - UserRecord::current()->getCoins()); }

  std::unique_ptr<Names> names;
};

// All three cases run in one test, each open replacing the last window.
TEST_F(TricksWindowTest, OneToThreeTricksGetPlates400UnitsApartAndCentred) {
  const struct {
    Names names;
    std::vector<int32_t> offsets;
  } cases[] = {
      {{"ROLL"}, {0}},
      {{"ROLL", "DIVE"}, {-200, 200}},
      {{"ROLL", "DIVE", "SPIN"}, {-400, 0, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.size());
    TricksWindow* w = open(c.names);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TricksWindowTestAccess::trickScroller(*w), nullptr);
    ASSERT_EQ(TricksWindowTestAccess::plates(*w).size(), c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      const TrickPlate& plate = TricksWindowTestAccess::plates(*w)[i];
      EXPECT_EQ(plate.name, c.names[i]);
      EXPECT_EQ(plate.group, "TRICK");
      // Offsets are centred on x 512 and spaced 400 apart: with n plates, plate i sits at (i -
      // (n-1)/2) * 400, so three plates give -400, 0 and 400.
      EXPECT_EQ(plate.x, 512 + c.offsets[i]);
      EXPECT_EQ(plate.y, 384 - 108);
      EXPECT_FLOAT_EQ(TricksWindowTestAccess::plateSprites(*w)[i]->getPositionX(), float(512 + c.offsets[i]));
      // The image name is "trick_" plus the trick's name in lower case plus ".png".
      EXPECT_EQ(plate.image, "trick_" + std::string(i == 0 ? "roll" : i == 1 ? "dive" : "spin") + ".png");
    }
  }
  // After the loop the running window is the three-trick one, and its first plate is ROLL.
  TricksWindow* w = screen<TricksWindow>();
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[0].title, "Roll ");
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[0].description, "Down and round ");
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[0].price, 100);
  EXPECT_NE(screenkit::labelWith(w, "Rooftops "), nullptr) << "the current track's name";
  EXPECT_NE(screenkit::labelWith(w, "Tricks of the track "), nullptr);
  EXPECT_NE(TricksWindowTestAccess::buttonMenu(*w), nullptr);
  // Looking the backdrop up through the texture cache returns the texture the window already uses,
  // so the sprites can be compared by texture.
  CCTexture2D* background = CCTextureCache::shared()->addImage("tricksWindow_BG_2048.png");
  const std::vector<CCSprite*> sprites = screenkit::all<CCSprite>(w);
  EXPECT_TRUE(std::any_of(sprites.begin(), sprites.end(), [&](CCSprite* s) { return s->getTexture() == background; }));
}

TEST_F(TricksWindowTest, ANameTheCatalogueLacksIsSkippedWithATraceLine) {
  TricksWindow* w = open({"ROLL", "BOGUS", "DIVE"});
  ASSERT_EQ(TricksWindowTestAccess::plates(*w).size(), 2u);
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[0].x, 512 - 400);
  // The foreign name still takes its slot, so ROLL and DIVE stay at -400 and +400 with an empty
  // middle, not at -200 and +200.
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[1].x, 512 + 400) << "the others keep their places";
  EXPECT_EQ(traced("tricks window: no trick BOGUS in the catalogue"), 1);
}

TEST_F(TricksWindowTest, TheWindowKeepsItsOwnListSoTheCallersListMayChangeOrGoBeforeItIsBuilt) {
  // Built in two steps, as the pause layer builds it: the caller's list
  // changes and dies between the constructor and the init.
  auto callers = std::make_unique<Names>(Names{"ROLL", "DIVE"});
  // The window is built by hand, outside createScene, to split the constructor from init.
  auto* w = new TricksWindow("", callers.get(), true, nullptr);
  *callers = Names{"SPIN", "FLIP", "WALLRUN", "ROLL"};
  callers.reset();
  ASSERT_TRUE(w->init());
  w->autorelease();
  CCScene* scene = CCScene::create();
  scene->addChild(w);
  run(scene);
  ASSERT_EQ(TricksWindowTestAccess::plates(*w).size(), 2u);
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[0].name, "ROLL");
  EXPECT_EQ(TricksWindowTestAccess::plates(*w)[1].name, "DIVE");
  EXPECT_EQ(TricksWindowTestAccess::trickScroller(*w), nullptr);
  // The kept list is the one seen by the constructor, not the caller's later four names.
  EXPECT_EQ(TricksWindowTestAccess::trickNames(*w), (Names{"ROLL", "DIVE"}));
}

TEST_F(TricksWindowTest, WithoutAListTheWindowHasNoTricks) {
  // A null list still builds the window, with no plates and no scroller.
  CCScene* scene = TricksWindow::createScene("", nullptr, true, nullptr);
  run(scene);
  TricksWindow* w = screen<TricksWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(TricksWindowTestAccess::plates(*w).empty());
  EXPECT_EQ(TricksWindowTestAccess::trickScroller(*w), nullptr);
  EXPECT_NE(TricksWindowTestAccess::buttonMenu(*w), nullptr) << "back and play still work";
}

TEST_F(TricksWindowTest, FourOrMoreTricksGoIntoTheScrollerInCatalogueOrderOnItsThirdPlate) {
  // Six names with one foreign gives five tricks, which is over three, so they go into the
  // scroller.
  TricksWindow* w = open({"SPIN", "BOGUS", "WALLRUN", "ROLL", "FLIP", "DIVE"});
  HorizontalScroller* scroller = TricksWindowTestAccess::trickScroller(*w);
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(TricksWindowTestAccess::plates(*w).empty());
  EXPECT_EQ(scroller->getParent(), TricksWindowTestAccess::textLayer(*w));
  EXPECT_EQ(scroller->getZOrder(), 5);
  EXPECT_TRUE(scroller->isTouchEnabled());
  EXPECT_FLOAT_EQ(scroller->getPositionX(), 512);
  // 384 - 0.75 * 168 * 1.35 = 384 - 170.1 = 213.9.
  EXPECT_FLOAT_EQ(scroller->getPositionY(), 384 - 0.75f * 168 * 1.35f);
  EXPECT_EQ(scroller->mode(), 2);
  EXPECT_EQ(HorizontalScrollerTestAccess::groupCode(*scroller), 9);
  // Thirty frames let the scroller finish moving to page index 2.
  frames(30);  // the move to the third page
  ASSERT_EQ(scroller->currentPlateName(), "DIVE");
  // Catalogue order, the foreign name left out (the centred page is not
  // selected again: that would choose it).
  Names pages(5);
  pages[2] = "DIVE";
  // Each page other than the centred one is selected and given 30 frames before its name is read.
  for (int32_t page : {0, 1, 3, 4}) {
    scroller->selectPage(page);
    frames(30);
    pages[size_t(page)] = scroller->currentPlateName();
  }
  // The list's order was SPIN, WALLRUN, ROLL, FLIP, DIVE, and the pages show a different order.
  EXPECT_EQ(pages, (Names{"FLIP", "ROLL", "DIVE", "SPIN", "WALLRUN"}));
  EXPECT_EQ(traced("tricks window: no trick BOGUS in the catalogue"), 1);
  // FLIP is free, so opening the window grants it even when its plate is in the scroller and not
  // on a plate of the window's own.
  EXPECT_TRUE(UserRecord::current()->hasShopItem("FLIP", "TRICK")) << "the free trick is granted";
}

TEST_F(TricksWindowTest, AFreeTrickIsGrantedSavedAndShownOwned) {
  // FLIP is the free trick and ROLL the paid one, at plates 0 and 1.
  TricksWindow* w = open({"FLIP", "ROLL"});
  // The grant is read back from the saved file, not only from the record in memory.
  EXPECT_TRUE(screenkit::savedRecord()->hasShopItem("FLIP", "TRICK"));
  const TrickPlate& free = TricksWindowTestAccess::plates(*w)[0];
  const TrickPlate& paid = TricksWindowTestAccess::plates(*w)[1];
  EXPECT_TRUE(free.owned);
  EXPECT_TRUE(free.tick->isVisible());
  EXPECT_FALSE(free.priceLabel->isVisible());
  EXPECT_FALSE(free.coinIcon->isVisible());
  EXPECT_FALSE(free.priceTop->isVisible());
  const ccColor3B tint = free.plate->getColor();
  // An owned plate is tinted 153, 204, 204, while an unowned one keeps full red (255).
  EXPECT_EQ((std::vector<int>{tint.r, tint.g, tint.b}), (std::vector<int>{153, 204, 204}));
  EXPECT_FALSE(paid.owned);
  EXPECT_FALSE(paid.tick->isVisible());
  EXPECT_TRUE(paid.coinIcon->isVisible());
  EXPECT_EQ(paid.priceLabel->getString(), std::string("100 "));
  EXPECT_EQ(paid.plate->getColor().r, 255);
}

TEST_F(TricksWindowTest, AnOwnedPlateOnlyPulsesOnATapAndAnotherOpensThePurchaseEvenAfterAMove) {
  TricksWindow* w = open({"FLIP", "ROLL"});
  // The plates sit at x 312 and 712, y 276 in layer units, which onWindow maps to (412, 330) and
  // (612, 330) on the window.
  const CCPoint owned = onWindow(512 - 200, 276), other = onWindow(512 + 200, 276);
  const struct {
    const char* what;
    CCPoint at;
    float move;  // window points
    bool pulses, dialog;
  } cases[] = {
      {"owned, a tap", owned, 0, true, false},
      {"owned, three points", owned, 3, true, false},
      {"owned, a move", owned, 4, false, false},
      {"not owned, a tap", other, 0, false, true},
      {"not owned, a move", other, 30, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    press(c.at);
    const CCPoint to(c.at.x + c.move, c.at.y);
    moveTo(to);
    release(to);
    // Only moves over three window points count: a 3-point move keeps the tap, and a 4-point move
    // does not.
    EXPECT_EQ(TricksWindowTestAccess::hasMoved(*w), c.move > 3);
    frames(4);
    // Only the owned plate pulses, and only on a tap; the unowned plate keeps scale 1 even while
    // its dialog opens.
    EXPECT_EQ(TricksWindowTestAccess::plateSprites(*w)[0]->getScale() > 1.01f, c.pulses);
    EXPECT_FLOAT_EQ(TricksWindowTestAccess::plateSprites(*w)[1]->getScale(), 1.0f);
    ShopModalDialog* dialog = dialogOf(w);
    EXPECT_EQ(dialog != nullptr, c.dialog);
    if (dialog) {
      EXPECT_EQ(dialog->getZOrder(), 10);
      EXPECT_EQ(ShopModalDialogTestAccess::captionLabel(*dialog)->getString(), std::string("Roll "));
      EXPECT_EQ(ShopModalDialogTestAccess::priceLabel(*dialog)->getString(), std::string("100 "));
      EXPECT_FALSE(w->isTouchEnabled()) << "the window's controls are off behind it";
      EXPECT_FALSE(TricksWindowTestAccess::buttonMenu(*w)->isTouchEnabled());
      // Escape closes the dialog, and the window then takes touches and keys again.
      key(qvoKeyEsc);
      frame();
      EXPECT_TRUE(w->isTouchEnabled());
      EXPECT_TRUE(w->isKeypadEnabled());
    }
    // Twenty frames let any pulse end, so every case starts from scale 1.
    frames(20);
  }
  // A press on one plate and a release on the other does nothing.
  press(owned);
  moveTo(other);
  release(other);
  frames(4);
  EXPECT_EQ(dialogOf(w), nullptr);
}

// 150 coins buy ROLL at 100 and leave 50.
TEST_F(TricksWindowTest, BuyingATrickWritesItAndItsPriceInOneSaveAndTheCounterRuns) {
  setCoins(150);
  TricksWindow* w = open({"ROLL"});
  // The coin plate counts towards its value over frames rather than jumping.
  frames(120);  // the plate's counter settles on 150
  ASSERT_EQ(InfoPlateTestAccess::shown(*w->infoPlate()), 150);
  const size_t before = screenkit::recordSaves();
  const CCPoint plate = onWindow(512, 276);
  press(plate);
  release(plate);
  ASSERT_NE(dialogOf(w), nullptr);
  key(qvoKeyEnter);
  frame();
  EXPECT_EQ(dialogOf(w), nullptr);
  // The trick and the lower coin count are written together, so the save count rises by exactly
  // one.
  EXPECT_EQ(screenkit::recordSaves() - before, 1u);
  const std::unique_ptr<UserRecord> file = screenkit::savedRecord();
  EXPECT_TRUE(file->hasShopItem("ROLL", "TRICK"));
  EXPECT_EQ(file->getCoins(), 50);
  const TrickPlate& bought = TricksWindowTestAccess::plates(*w)[0];
  EXPECT_TRUE(bought.owned);
  EXPECT_TRUE(bought.tick->isVisible());
  EXPECT_FALSE(bought.priceLabel->isVisible());
  // A bought plate's title takes the owned tint's green of 204.
  EXPECT_EQ(bought.titleLabel->getColor().g, 204);
  frames(3);
  EXPECT_GT(TricksWindowTestAccess::plateSprites(*w)[0]->getScale(), 1.01f) << "the plate pulses";
  EXPECT_LT(InfoPlateTestAccess::shown(*w->infoPlate()), 150) << "the counter runs down";
  frames(120);
  EXPECT_EQ(InfoPlateTestAccess::shown(*w->infoPlate()), 50);
  EXPECT_TRUE(w->isKeypadEnabled());
}

// The scroller path goes through openPurchaseDialog directly instead of a tap on a page.
TEST_F(TricksWindowTest, TheScrollersChoiceOpensTheDialogWithTheTruncatedPrice) {
  setCoins(500);
  TricksWindow* w = open({"FLIP", "ROLL", "DIVE", "SPIN"});
  HorizontalScroller* scroller = TricksWindowTestAccess::trickScroller(*w);
  ASSERT_TRUE(scroller->isTouchEnabled());
  w->openPurchaseDialog("SPIN", "Spin ", "", "trick_spin.png", 70.9f, false);
  ShopModalDialog* dialog = dialogOf(w);
  ASSERT_NE(dialog, nullptr);
  // 70.9 shows as "70 ": the fraction is cut off, not rounded.
  EXPECT_EQ(ShopModalDialogTestAccess::priceLabel(*dialog)->getString(), std::string("70 "));
  EXPECT_EQ(ShopModalDialogTestAccess::captionLabel(*dialog)->getString(), std::string("Spin "));
  EXPECT_FALSE(scroller->isTouchEnabled()) << "the scroller is off behind the dialog";
  key(qvoKeyEnter);
  frame();
  EXPECT_EQ(dialogOf(w), nullptr);
  EXPECT_TRUE(scroller->isTouchEnabled());
  // 500 - 70 = 430, so the charge uses the cut-off price as well.
  EXPECT_EQ(UserRecord::current()->getCoins(), 430);
  EXPECT_TRUE(UserRecord::current()->hasShopItem("SPIN", "TRICK"));
}

TEST_F(TricksWindowTest, TheGadgetSlotPushesTheBasketAndThePopRefreshesPanelAndCoins) {
  TricksWindow* w = open({"ROLL"});
  GadjetSlots* panel = TricksWindowTestAccess::gadgetPanel(*w);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getZOrder(), 300);
  EXPECT_TRUE(GadjetSlotsTestAccess::isShopMode(*panel));
  // Activating the first slot's button pushes the basket, so the window stays underneath and the
  // scene count is 2.
  panel->slotAt(0)->button->activate();
  settle();
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 2u);
  const ShopBasket* basket = screen<ShopBasket>();
  ASSERT_NE(basket, nullptr);
  EXPECT_EQ(ShopBasketTestAccess::group(*basket), "GADGETS");
  EXPECT_FALSE(ShopBasketTestAccess::isFromShop(*basket));
  // In the basket the player equips a gadget and buys something.
  UserRecord::current()->setGadgets({GadgetEntry{"GADGET_FORCEBLASTER", 0}});
  setCoins(321);
  // Popping brings the same window back, and it must then reread the profile.
  director->popScene();
  settle();
  ASSERT_EQ(screen<TricksWindow>(), w);
  // The panel shows the gadget equipped in the basket, and the coin plate shows the new 321.
  EXPECT_EQ(panel->getEquippedNames(), (std::vector<GadgetEntry>{{"GADGET_FORCEBLASTER", 0}}));
  EXPECT_EQ(InfoPlateTestAccess::lastShownCoins(), 321);
  EXPECT_TRUE(w->isKeypadEnabled());
}

// A window opened from the track selection goes back to it with a fade and queues no loader.
TEST_F(TricksWindowTest, BackLeadsWhereTheWindowCameFromAndPlayStartsTheRun) {
  TricksWindow* w = open({"ROLL"}, true);
  EXPECT_TRUE(w->isKeypadEnabled()) << "keys once the scene has entered";
  int before = clicks();
  key(qvoKeyEsc);
  EXPECT_EQ(clicks() - before, 1);
  // Keys go off at once, so a second Escape during the fade does nothing.
  EXPECT_TRUE(loadersAhead().empty());
  EXPECT_FALSE(w->isKeypadEnabled());
  frame();
  EXPECT_TRUE(transitioning()) << "a fade";
  settle();
  EXPECT_NE(screen<Select_trackScene>(), nullptr);

  open({"ROLL"}, false);
  key(qvoKeyEsc);
  // A window not opened from selection goes back through the loading screen and queues the loader
  // "1 2".
  EXPECT_EQ(loadersAhead(), Names{"1 2"}) << "through the loading screen";

  settle();
  open({"ROLL"}, false);
  before = clicks();
  key(qvoKeyEnter);
  EXPECT_EQ(clicks() - before, 1);
  // Play queues the loader "1 0" for the run.
  EXPECT_EQ(loadersAhead(), Names{"1 0"});
  frame();
  EXPECT_FALSE(transitioning()) << "the run's loading screen comes without a fade";
}

TEST_F(TricksWindowTest, MenuMusicStartsOnlyWhenNoMusicPlays) {
  // The second open replaces the first window while the music from the first is still playing.
  open({"ROLL"});
  EXPECT_EQ(musicPlays(), Names{"menu.mp3"});
  open({"ROLL"});
  EXPECT_EQ(musicPlays(), Names{"menu.mp3"}) << "the music plays on";
}

// The window as a paused run's pause layer embeds it.
TEST_F(TricksWindowTest, EmbeddedInThePauseLayerItHasNoBackgroundOrButtonsAndLeavesTheKeys) {
  // A run scene and its pause layer are built by hand at z 102, the way a paused run holds them.
  auto* game = new Scene;
  game->init();
  game->autorelease();
  auto* pause = new PauseLayer(game);
  pause->autorelease();
  ASSERT_TRUE(pause->init());
  game->addChildZ(pause, 102);
  CCScene* scene = CCScene::create();
  scene->addChild(game);
  run(scene);
  // Showing the pause layer shows its embedded tricks window.
  pause->setVisible(true);
  TricksWindow* w = PauseLayerTestAccess::tricksWindow(*pause);
  ASSERT_TRUE(TricksWindowTestAccess::isEmbedded(*w));
  EXPECT_EQ(TricksWindowTestAccess::buttonMenu(*w), nullptr);
  EXPECT_EQ(screenkit::labelWith(w, "Play "), nullptr);
  CCTexture2D* background = CCTextureCache::shared()->addImage("tricksWindow_BG_2048.png");
  ASSERT_NE(background, nullptr);
  const std::vector<CCSprite*> sprites = screenkit::all<CCSprite>(w);
  EXPECT_TRUE(std::none_of(sprites.begin(), sprites.end(), [&](CCSprite* s) { return s->getTexture() == background; }))
      << "no background";
  CCLabelTTF* title = screenkit::labelWith(w, "Rooftops ");
  ASSERT_NE(title, nullptr);
  // 384 + 350 matches the "title over run" row in the layout.
  EXPECT_FLOAT_EQ(title->getPositionY(), 384 + 350);
  EXPECT_EQ(TricksWindowTestAccess::plates(*w).size(), 2u) << "the running track's tricks";

  // The embedded window never turns its own keypad on; keyAction and keyBackClicked reach it, but
  // they queue no loader and start no transition.
  EXPECT_FALSE(w->isKeypadEnabled());
  w->keyAction(kNavActivate);
  w->keyBackClicked();
  EXPECT_TRUE(loadersAhead().empty());
  frames(2);
  EXPECT_FALSE(transitioning()) << "the embedded window leaves nowhere";
  // setControlsEnabled on the embedded window passes the state on to the host layer instead of
  // enabling the window's own keys.
  w->setControlsEnabled(true);
  EXPECT_FALSE(w->isKeypadEnabled()) << "the host keeps the keys";
  EXPECT_TRUE(pause->isKeypadEnabled());
  w->setControlsEnabled(false);
  EXPECT_FALSE(pause->isKeypadEnabled()) << "the host's controls follow the window's";
}

}  // namespace
