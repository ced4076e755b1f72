// The gadget panel on Mesa, over a sheet of its frames and the active
// profile: what it shows, what it answers, and where a tap leads.
#include "module/game/screens/menus/gadjet_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/transitions/cc_transition_fade.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/text/text_bitmap_renderer.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/screens/menus/shop_basket.h"
#include "module/game/screens/test/gadjet_slots_access.h"
#include "module/game/screens/test/horizontal_scroller_access.h"
#include "module/game/screens/test/shop_basket_access.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/test/game_fixture.h"

using namespace scene2d;

namespace {

// These are the frame names as the 2048 graphics set resolves them; the sheet built in addSheet
// carries exactly these.
const std::string kIcon2 = "shop_gadget_icon2_2048.png";
const std::string kIcon3 = "shop_gadget_icon3_2048.png";
const std::string kGadgetIcon = "4_18_white.png";
// makePanel puts the blaster on the scroller's second page, so scrolling to it requests page 1.
const std::string kBlaster = "GADGET_FORCEBLASTER";

class GadjetSlotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // GL must be up before any sprite or texture is made; a failed start stops the test here.
    ASSERT_TRUE(qkfake::FakeGL::get().start(qkfake::GLStart{.width = 16, .height = 16, .reuse = true}) && QkGLInit());
    // Fixes the window at 1024 x 768, which with the 2048 set gives the panel a scale of 0.5.
    CCDirector::shared()->setWinSize(CCSize(1024, 768));
  }
  void TearDown() override {
    // The scroller never ran: its scheduled steps go before it does.
    if (scroller) {
      scroller->cleanup();
      scroller->release();
    }
    // The autorelease stack is drained both before and after deleting the director, so objects
    // released in either step are gone before the shared caches are purged below.
    CCAutoreleaseStack::purge();
    delete CCDirector::sharedIfAny();
    CCAutoreleaseStack::purge();
    CCSpriteFrameCache::purgeShared();
    CCTextureCache::purgeShared();
    // The basket's coin plate reads a bitmap font; its sounds stay cached.
    ccFNTConfigRemoveCache();
    SoundManager::shutdown();
    TextBitmapRenderer::destroyShared();
    GameCatalogue::destroy();
    CCNotificationCenter::purgeShared();
    CCFileUtils::purgeShared();
    CCShaderCache::purgeShared();
    CCConfiguration::purgeShared();
    ccGLResetStateCache();
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    qkfake::FakeGL::get().stop();
    GameTest::TearDown();
  }

  // The panel's sheet with its three frames, or without the gadget icon.
  void addSheet(bool withGadgetIcon = true) {
    // An 8 by 8 image filled uniformly: only the frame names matter to the panel, not their look.
    test_images::PngSpec spec{8, 8, 6};
    spec.pixels.assign(8 * 8 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files["common_content1_2048.png"].bytes.assign(png.begin(), png.end());
    std::string entries;
    // Each frame is a plist entry with a single x key. Leaving out the gadget icon lets a test
    // reach showIcon's missing-frame path.
    for (const std::string& name : {kIcon2, kIcon3, kGadgetIcon})
      if (withGadgetIcon || name != kGadgetIcon)
        entries += sprite_sheet::key(name) + sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0));
    // Both files carry the "_2048" suffix that init appends to "common_content1".
    host().files["common_content1_2048.plist"].bytes = sprite_sheet::sheet(entries);
  }

  GadjetSlots* makePanel(bool withScroller = false) {
    // One scroller per test, kept in the fixture so TearDown can clean it up; later calls reuse
    // it.
    if (withScroller && !scroller) {
      scroller = new HorizontalScroller;
      scroller->create(HorizontalScroller::kShopBasket, "", "GADGETS");
      // Every gadget the tests name, equipped; the blaster on the second page.
      for (const std::string& name : {std::string("G2"), kBlaster, std::string("G3"), std::string("GADGET_OTHER")})
        scroller->addShopPlate(name, name, "", 10, true, 0, false, 0, true);
    }
    // Without a scroller, the panel's giveBack and its scrolling on tap do nothing.
    auto* panel = new GadjetSlots(withScroller ? scroller : nullptr);
    // Autoreleased, so the purge in TearDown frees it.
    panel->autorelease();
    EXPECT_TRUE(panel->init());
    return panel;
  }

  // True only for a sprite whose displayed frame is the cached frame of that name; a missing frame
  // or a non-sprite node gives false.
  static bool shows(CCNode* node, const std::string& frame) {
    auto* sprite = dynamic_cast<CCSprite*>(node);
    return sprite && sprite->isFrameDisplayed(CCSpriteFrameCache::shared()->frameByName(frame.c_str()));
  }
  // The button counts as showing a frame only when both its normal and selected images do.
  static bool buttonShows(GadjetSlots* panel, const std::string& frame) {
    CCMenuItemSprite* button = panel->slotAt(0)->button;
    return shows(button->getNormalImage(), frame) && shows(button->getSelectedImage(), frame);
  }

  // The active profile's gadget panel entries.
  static void setGadgets(std::vector<GadgetEntry> gadgets) { UserRecord::current()->setGadgets(std::move(gadgets)); }

  // The scroller's equipped plates.
  std::vector<std::string> equipped() const { return scroller->checkedPlateNames(); }

  HorizontalScroller* scroller = nullptr;
};

// Checks the state init leaves with an empty profile, plus slotAt's bounds for a single slot.
TEST_F(GadjetSlotsTest, WithoutGadgetsThePanelShowsThePlainButtonAndNoIcon) {
  addSheet();
  GadjetSlots* panel = makePanel();
  ASSERT_NE(panel->slotAt(0), nullptr);
  EXPECT_EQ(panel->slotAt(1), nullptr);
  EXPECT_EQ(panel->slotAt(-1), nullptr);
  EXPECT_TRUE(buttonShows(panel, kIcon3));
  EXPECT_FALSE(panel->slotAt(0)->icon->isVisible());
  EXPECT_FALSE(panel->slotAt(0)->occupied);
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
  EXPECT_EQ(GadjetSlotsTestAccess::selectedIndex(*panel), -1);
  EXPECT_TRUE(panel->getEquippedNames().empty());
  // 1024 x 768 with the 2048 set: the panel is at half scale.
  EXPECT_FLOAT_EQ(GadjetSlotsTestAccess::panel(*panel)->getScale(), 0.5f);
  // The expected point is init's formula at scale 0.5 and graphics scale 1: 160 - 512 = -352
  // across and 624 + 384 = 1008 up.
  EXPECT_EQ(panel->slotAt(0)->button->getPosition(), (scene2d::CCPoint{160.0f - (2048.0f - 1024.0f) * 0.5f, 624.0f + 384.0f}));
  EXPECT_EQ(panel->slotAt(0)->icon->getPosition(), panel->slotAt(0)->button->getPosition()) << "the icon over it";
  EXPECT_EQ(panel->slotAt(0)->icon->getParent(), GadjetSlotsTestAccess::panel(*panel));
}

TEST_F(GadjetSlotsTest, AnEquippedGadgetShowsItsIconAndIsAnsweredAtSlotZero) {
  struct Case {
    const char* what;
    int32_t slot;
  };
  // The run's gadget bar numbers three slots; the panel has one.
  for (const Case& c : {Case{"slot 0", 0}, Case{"slot 2, which the panel lacks", 2}}) {
    SCOPED_TRACE(c.what);
    // Set before makePanel, since init reads the profile.
    setGadgets({{kBlaster, c.slot}});
    addSheet();
    GadjetSlots* panel = makePanel();
    EXPECT_TRUE(panel->slotAt(0)->icon->isVisible());
    EXPECT_TRUE(shows(panel->slotAt(0)->icon, kGadgetIcon));
    EXPECT_EQ(panel->getEquippedNames(), (std::vector<GadgetEntry>{{kBlaster, 0}}));
    EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
    EXPECT_TRUE(buttonShows(panel, kIcon3));
  }
}

// There is no addSheet here, so every frame lookup fails. init still succeeds and the gadget still
// counts as equipped; the click and reload only have to run through.
TEST_F(GadjetSlotsTest, MissingSheetsAndFramesBuildThePanelAnyway) {
  setGadgets({{kBlaster, 0}});
  GadjetSlots* panel = makePanel();
  EXPECT_FALSE(panel->slotAt(0)->icon->isVisible()) << "no icon frame: nothing shown";
  EXPECT_EQ(panel->getEquippedNames(), (std::vector<GadgetEntry>{{kBlaster, 0}}));
  panel->onSlotClick(nullptr);
  panel->reload();
}

TEST_F(GadjetSlotsTest, TakingOutAGadgetThatIsNotInTheSlotChangesOnlyTheSelection) {
  setGadgets({{kBlaster, 0}});
  addSheet();
  GadjetSlots* panel = makePanel(true);
  panel->selectSlot(0);
  EXPECT_TRUE(buttonShows(panel, kIcon2));
  // A name that is not in the slot leaves the slot and the scroller's plates as they were, but
  // still drops the highlight.
  panel->placeGadget("GADGET_OTHER", false);
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
  EXPECT_TRUE(buttonShows(panel, kIcon3));
  EXPECT_EQ(panel->slotAt(0)->gadgetName, kBlaster);
  EXPECT_TRUE(panel->slotAt(0)->icon->isVisible());
  EXPECT_EQ(equipped(), (std::vector<std::string>{"G2", kBlaster, "G3", "GADGET_OTHER"}));

  // A matching name clears the slot: the name becomes the cleared marker, and the icon returns to
  // the plain frame and hides.
  panel->placeGadget(kBlaster, false);
  EXPECT_EQ(panel->slotAt(0)->gadgetName, std::string(1, '\xFF'));
  EXPECT_FALSE(panel->slotAt(0)->occupied);
  EXPECT_FALSE(panel->slotAt(0)->icon->isVisible());
  EXPECT_TRUE(shows(panel->slotAt(0)->icon, kIcon3));
  EXPECT_TRUE(panel->getEquippedNames().empty());
}

// At start all four plates are equipped, and each replacement unchecks the gadget it displaced.
TEST_F(GadjetSlotsTest, AGadgetPutOverAnotherGivesTheOtherBackToThePlates) {
  setGadgets({{kBlaster, 0}});
  addSheet();
  GadjetSlots* panel = makePanel(true);
  // Into the highlighted slot.
  panel->selectSlot(0);
  // Displaces the blaster, which is given back.
  panel->placeGadget("G2", true);
  EXPECT_EQ(panel->slotAt(0)->gadgetName, "G2");
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
  // With nothing highlighted, into the (last) occupied slot.
  panel->placeGadget("G3", true);
  EXPECT_EQ(panel->getEquippedNames(), (std::vector<GadgetEntry>{{"G3", 0}}));
  EXPECT_EQ(equipped(), (std::vector<std::string>{"G3", "GADGET_OTHER"})) << "both displaced gadgets given back";
}

TEST_F(GadjetSlotsTest, WithoutTheIconFrameAGadgetGoesInUnseen) {
  addSheet(false);
  GadjetSlots* panel = makePanel();
  panel->placeGadget(kBlaster, true);
  EXPECT_TRUE(panel->slotAt(0)->occupied);
  EXPECT_FALSE(panel->slotAt(0)->icon->isVisible());
}

TEST_F(GadjetSlotsTest, ReloadEmptiesThePanelAndTakesTheProfileAgain) {
  setGadgets({{kBlaster, 0}});
  addSheet();
  GadjetSlots* panel = makePanel();
  panel->selectSlot(0);
  // The profile changes after the panel is built, so only reload can pick it up.
  setGadgets({});
  panel->reload();
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
  EXPECT_TRUE(buttonShows(panel, kIcon3));
  EXPECT_FALSE(panel->slotAt(0)->icon->isVisible());
  EXPECT_TRUE(panel->getEquippedNames().empty());
  // A second reload with a new entry shows that the panel refills rather than keeping the emptied
  // state.
  setGadgets({{"G2", 0}});
  panel->reload();
  EXPECT_EQ(panel->getEquippedNames(), (std::vector<GadgetEntry>{{"G2", 0}}));
}

TEST_F(GadjetSlotsTest, InTheShopATapHighlightsTheSlotAndScrollsToItsGadget) {
  setGadgets({{kBlaster, 0}});
  addSheet();
  GadjetSlots* panel = makePanel(true);
  // Shop mode is off by default, so the tap takes the highlighting path.
  EXPECT_FALSE(GadjetSlotsTestAccess::isShopMode(*panel));
  panel->slotAt(0)->button->activate();
  EXPECT_TRUE(GadjetSlotsTestAccess::hasSelection(*panel));
  EXPECT_EQ(GadjetSlotsTestAccess::selectedIndex(*panel), 0);
  EXPECT_TRUE(buttonShows(panel, kIcon2));
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 1) << "the blaster's page";
  // No scene was ever run or pushed, so a count of 0 shows the tap opened nothing.
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*CCDirector::shared()), 0u) << "no basket was opened";
  // Disabled, the button does nothing.
  panel->setSlotButtonsEnabled(false);
  // Cleared first, so that an ignored tap leaves hasSelection false.
  panel->selectSlot(-1);
  panel->slotAt(0)->button->activate();
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
}

TEST_F(GadjetSlotsTest, FromAPausedRunATapOpensTheBasketOverItAndBackReturnsToTheSameRun) {
  addSheet();
  CCDirector* director = CCDirector::shared();
  // The run that the basket is pushed over.
  CCScene* run = CCScene::create();
  director->runWithScene(run);
  GadjetSlots* panel = makePanel();
  panel->setShopMode(true);
  panel->slotAt(0)->button->activate();
  EXPECT_FALSE(GadjetSlotsTestAccess::hasSelection(*panel));
  // Two scenes: the pushed basket scene on top of the run.
  ASSERT_EQ(CCDirectorTestAccess::getSceneCount(*director), 2u) << "the run stays below the basket";
  auto* fade = dynamic_cast<CCTransitionFade*>(CCDirectorTestAccess::getNextScene(*director));
  ASSERT_NE(fade, nullptr);
  // The basket is the first child of the fade's incoming scene.
  auto* basket = dynamic_cast<ShopBasket*>(static_cast<CCNode*>(fade->getInScene()->getChildren()->objectAtIndex(0)));
  ASSERT_NE(basket, nullptr);
  EXPECT_EQ(ShopBasketTestAccess::group(*basket), "GADGETS");
  // onSlotClick passes false for this flag.
  EXPECT_FALSE(ShopBasketTestAccess::isFromShop(*basket));
  // The basket never ran: it goes with its scheduled steps.
  fade->getInScene()->removeAllChildrenCleanup(true);
  EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
  // The basket's way back.
  director->popScene();
  // After the pop the run is next again and no purge was requested, so the application keeps
  // going.
  EXPECT_EQ(CCDirectorTestAccess::getNextScene(*director), run);
  EXPECT_FALSE(CCDirectorTestAccess::isPurgeRequested(*director));
}

}  // namespace
