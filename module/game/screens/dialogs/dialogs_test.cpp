// The message dialog and the quit dialog on the kit: layout, keys,
// paying, the not-enough-coins panel, and the dialog protocol with the
// main menu and a paused run's pause layer as owners.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"
#include "module/framework/test/cc_director_access.h"
#include "module/game/screens/gameplay/pause_layer.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/test/dialog_end_game_access.h"
#include "module/game/screens/test/main_scene_access.h"
#include "module/game/screens/test/modal_dialog_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/pause_layer_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/track_loader_access.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/location_data.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/user_record_access.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;
using screenkit::labelWith;
using screenkit::visibleTexts;

namespace {

// The loading screen the director is changing to (or has changed to), or
// null.
inline TrackLoader* loaderAhead() {
  // Returns the loading screen that a scene change is heading to, or null if there is none. A
  // change that no frame has taken up yet still sits in the director's next scene, so that is
  // checked before the running scene. Without this, a test that looks right after a key press
  // would see the old screen.
  scene2d::CCDirector* director = scene2d::CCDirector::shared();
  scene2d::CCScene* next = CCDirectorTestAccess::getNextScene(*director) ? CCDirectorTestAccess::getNextScene(*director) : director->getRunningScene();
  // A transition wraps the scene being changed to. Its in-scene is what will be shown, so the
  // loader is looked for there and not among the transition's own children.
  auto* fade = dynamic_cast<scene2d::CCTransitionScene*>(next);
  scene2d::CCScene* shown = fade ? fade->getInScene() : next;
  // The loader is the shown scene's child with tag 101. Having no scene at all also gives null.
  return shown ? dynamic_cast<TrackLoader*>(shown->getChildByTag(101)) : nullptr;
}

// A screen that opens dialogs and notes what they tell it.
class DialogOwner : public CCLayer, public ModalDialogCallback {
 public:
  // Each call is kept in order as "on" or "off". Tests can then compare the whole sequence, e.g.
  // {"off", "on"} after a dialog opens and closes.
  void setControlsEnabled(bool enabled) override { calls.push_back(enabled ? "on" : "off"); }
  std::vector<std::string> calls;
};

class DialogTest : public ScreenTest {
 protected:
  // The 1024 by 768 window puts the centre at (512, 384), which centre() builds on. The sprite
  // sheet is loaded before any dialog makes sprites from it. The owner is autoreleased; the
  // scene's addChild is what keeps it alive.
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    CCSpriteFrameCache::shared()->addFramesWithFile("common_content2_2048.plist");
    owner = new DialogOwner;
    owner->init();
    owner->autorelease();
    CCScene* scene = CCScene::create();
    scene->addChild(owner);
    run(scene);
  }
  // Opens the dialog as the screens do.
  ModalDialog* open(ModalDialog* dialog) {
    // Opens the dialog the way the screens do. It is added at z 10 under the owner and opened, and
    // then the owner's controls are switched off. That is why owner->calls always starts with
    // "off". One frame runs before the test looks at the dialog.
    owner->addChildZ(dialog, 10);
    dialog->open();
    owner->setControlsEnabled(false);
    frame();
    return dialog;
  }
  // A dialog counts as open while any ModalDialog is still in the owner's tree. Closing removes it
  // from there.
  bool isOpen() const { return !screenkit::all<ModalDialog>(owner).empty(); }
  // Adds the difference to reach the wanted balance. For example, 120 coins and a target of 300
  // gives addCoins(180); 500 and a target of 299 gives addCoins(-201).
  static void setCoins(int32_t coins) { UserRecord::current()->addCoins(coins - UserRecord::current()->getCoins()); }
  // Offsets from the window's middle. For example, centre(-330, -320) is (182, 64) and centre(0,
  // -316) is (512, 68).
  static CCPoint centre(float dx, float dy) { return CCPoint(512 + dx, 384 + dy); }

  DialogOwner* owner = nullptr;
};

// A dialog built with only its owner is the coming-soon form. It has no pay button, and its lone
// Close button sits low and centred. That button is highlighted and selected as soon as the dialog
// opens.
TEST_F(DialogTest, TheComingSoonFormShowsItsTextsAndOneCentredCloseButton) {
  ModalDialog* dialog = open(new ModalDialog(owner));
  EXPECT_EQ(visibleTexts(dialog), (std::vector<std::string>{"Close ", "Message ", "Coming soon "}));
  EXPECT_EQ(ModalDialogTestAccess::payButton(*dialog), nullptr);
  expectAt(ModalDialogTestAccess::closeButton(*dialog), centre(0, -316));
  EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::closeButton(*dialog));
  EXPECT_TRUE(ModalDialogTestAccess::closeButton(*dialog)->isSelected());
  ccColor3B subtitle = ModalDialogTestAccess::subtitleLabel(*dialog)->getColor();
  EXPECT_EQ((std::vector<int>{subtitle.r, subtitle.g, subtitle.b}), (std::vector<int>{153, 204, 204}));
}

TEST_F(DialogTest, WithoutAPriceTheLockFormHasOnlyTheCloseButtonAndLeftKeepsIt) {
  LocationData* downtown = GameCatalogue::instance()->findLocation("DOWNTOWN");
  ASSERT_NE(downtown, nullptr);
  ASSERT_EQ(downtown->getUnlockPrice(), 0);
  // Both a location priced 0 and no item at all give the close-only form. Left has nothing to move
  // to, and Enter closes each dialog, so every pass starts with nothing open.
  for (const GameObject* item : {static_cast<const GameObject*>(downtown), static_cast<const GameObject*>(nullptr)}) {
    ModalDialog* dialog = open(new ModalDialog(owner, {{0, "Three stars"}}, "Locked", item));
    EXPECT_EQ(ModalDialogTestAccess::payButton(*dialog), nullptr);
    expectAt(ModalDialogTestAccess::closeButton(*dialog), centre(0, -316));
    key(qvoKeyLeft);
    EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::closeButton(*dialog));
    key(qvoKeyEnter);
    EXPECT_FALSE(isOpen());
  }
}

// A location with a price, made from the catalogue's element form.
class PricedDialogTest : public DialogTest {
 protected:
  // The location is built from a single XML element with UnlockPrice 300 and empty templates. The
  // test therefore depends on no location in the catalogue. Because document is declared before
  // item, it is destroyed after item.
  void SetUp() override {
    DialogTest::SetUp();
    document.load_string(R"(<Location Name="HARBOUR" UnlockPrice="300"/>)");
    CatalogueTemplates none;
    item = std::make_unique<LocationData>(document.child("Location"), 1, none, none);
  }
  ModalDialog* openLock() {
    // Two requirement lines, so placement and hiding can be checked per line.
    return open(new ModalDialog(owner, {{0, "Three stars in Downtown"}, {0, "All tracks"}}, "Harbour", item.get()));
  }
  pugi::xml_document document;
  std::unique_ptr<LocationData> item;
};

// The paying form puts Pay at (182, 64) and Close at (842, 64), and highlights Pay first. The
// second line sits 90 below the first line's height of 140. The price label goes at y 314 beneath
// them. Right moves the highlight to Close and deselects Pay; Up leaves it there.
TEST_F(PricedDialogTest, ThePayingFormOffersThePriceUnderEveryLine) {
  ModalDialog* dialog = openLock();
  ASSERT_NE(ModalDialogTestAccess::payButton(*dialog), nullptr);
  expectAt(ModalDialogTestAccess::payButton(*dialog), centre(-330, -320));
  expectAt(ModalDialogTestAccess::closeButton(*dialog), centre(330, -320));
  EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::payButton(*dialog));
  EXPECT_EQ(ModalDialogTestAccess::titleLabel(*dialog)->getString(), std::string("Harbour"));
  EXPECT_EQ(ModalDialogTestAccess::subtitleLabel(*dialog)->getString(), std::string("To unlock: "));
  expectAt(ModalDialogTestAccess::subtitleLabel(*dialog), centre(0, 250));
  expectAt(labelWith(dialog, "All tracks"), centre(36, 140 - 90));
  expectAt(labelWith(dialog, "300 "), centre(36, -70));  // the first line's price
  key(qvoKeyRight);
  EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::closeButton(*dialog));
  EXPECT_FALSE(ModalDialogTestAccess::payButton(*dialog)->isSelected());
  key(qvoKeyUp);  // up and down do nothing in dialogs
  EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::closeButton(*dialog));
}

// Exactly 300 coins against a price of 300 leaves 0 coins. One Enter pays, closes the dialog,
// unlocks the location, and makes one click and one save of the record.
TEST_F(PricedDialogTest, PayingExactlyThePriceLeavesNoCoinsAndUnlocksInOneSave) {
  setCoins(300);
  // The record's own saves (the achievements keep a file of their own).
  const std::string path = UserRecordTestAccess::getPath(*UserRecord::current());
  // Waits until the file writer is idle and then counts the host's renames onto the record's path.
  // Each finished save of that file counts once, and saves to other paths are ignored. Taking the
  // difference from before opening leaves out saves made during setup.
  auto recordSaves = [&] {
    PlayerFileWriter::instance()->waitIdle();
    return std::count_if(host().renames.begin(), host().renames.end(), [&](const auto& r) { return r.second == path; });
  };
  const auto before = recordSaves();
  const int clicksBefore = clicks();
  openLock();
  key(qvoKeyEnter);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(UserRecord::current()->getCoins(), 0);
  EXPECT_TRUE(UserRecord::current()->isLocationUnlocked("HARBOUR"));
  EXPECT_EQ(recordSaves() - before, 1);
  EXPECT_EQ(clicks() - clicksBefore, 1);
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"off", "on"}));
}

// 299 coins is one short of the price. Enter then pays nothing and leaves the dialog open with a
// new title.
TEST_F(PricedDialogTest, TooFewCoinsShowThePanelAndLeaveOnlyTheCloseButton) {
  setCoins(299);
  ModalDialog* dialog = openLock();
  key(qvoKeyEnter);
  ASSERT_TRUE(isOpen());
  EXPECT_EQ(UserRecord::current()->getCoins(), 299);
  EXPECT_FALSE(UserRecord::current()->isLocationUnlocked("HARBOUR"));
  EXPECT_EQ(ModalDialogTestAccess::titleLabel(*dialog)->getString(), std::string("Not enough coins "));
  // The pay button goes with its pictures (drawn by the sheet's batch, not
  // by the button) and its label, also after a frame and the arrow keys.
  auto* pay = dynamic_cast<MenuItemSpriteAnimated*>(ModalDialogTestAccess::payButton(*dialog));
  ASSERT_NE(pay, nullptr);
  // Lists which of the pay button's parts are visible: the normal, selected and disabled images
  // (named pressed and hover here) and the label kept as its user object.
  auto payShows = [pay] {
    std::vector<std::string> shown;
    const std::pair<const char*, CCNode*> parts[] = {{"normal", pay->getNormalImage()},
                                                     {"pressed", pay->getSelectedImage()},
                                                     {"hover", pay->getDisabledImage()},
                                                     {"label", dynamic_cast<CCNode*>(pay->getUserObject())}};
    for (const auto& [name, node] : parts)
      if (node && node->isVisible()) shown.push_back(name);
    return shown;
  };
  EXPECT_FALSE(pay->isVisible());
  // The list is empty right after the failed payment. It is still empty after a frame and Left and
  // Right, so nothing turns those parts back on.
  EXPECT_EQ(payShows(), std::vector<std::string>{});
  frame();
  key(qvoKeyLeft);
  key(qvoKeyRight);
  EXPECT_EQ(payShows(), std::vector<std::string>{});
  // The subtitle and the last requirement line are hidden, the first line stays, and a "You need "
  // label is added.
  EXPECT_FALSE(ModalDialogTestAccess::subtitleLabel(*dialog)->isVisible());
  EXPECT_FALSE(labelWith(dialog, "All tracks")->isVisible());
  EXPECT_TRUE(labelWith(dialog, "Three stars in Downtown")->isVisible()) << "only the last line goes";
  EXPECT_NE(labelWith(dialog, "You need "), nullptr);
  // With Pay gone, Close moves to the middle at x 512.
  EXPECT_FLOAT_EQ(ModalDialogTestAccess::closeButton(*dialog)->getPositionX(), 512);
  // Left and Right cannot leave Close, since it is the only button left.
  for (int32_t code : {qvoKeyLeft, qvoKeyRight, qvoKeyLeft}) {
    key(code);
    EXPECT_EQ(ModalDialogTestAccess::highlighted(*dialog), ModalDialogTestAccess::closeButton(*dialog));
  }
  // Enter now closes the dialog, and the balance is still 299.
  key(qvoKeyEnter);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(UserRecord::current()->getCoins(), 299);
}

// Esc closes the dialog with exactly one click. The owner's last call turns its controls back on.
TEST_F(PricedDialogTest, EscClosesWithAClickAndGivesTheControlsBack) {
  openLock();
  const int before = clicks();
  key(qvoKeyEsc);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(clicks() - before, 1);
  EXPECT_EQ(owner->calls.back(), "on");
}

// A line of 80 W characters would be wider than the background. The background is found by its
// unscaled width and must keep an x scale of 1. The quit dialog below does stretch its background.
TEST_F(PricedDialogTest, AWideLineDoesNotStretchTheMessageDialog) {
  ModalDialog* dialog =
      open(new ModalDialog(owner, {{0, std::string(80, 'W')}}, "Harbour", item.get()));
  for (CCSprite* sprite : screenkit::all<CCSprite>(dialog))
    if (sprite->getContentSize().width == screenkit::kDialogBackgroundWidth) {
      EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    }
}

// ---- the quit dialog over the main menu ----

class QuitDialogTest : public ScreenTest {
 protected:
  // The real main menu is run, so the dialog's protocol with MainScene is exercised.
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    run(MainScene::createScene(1, false));
    menu = screen<MainScene>();
    ASSERT_NE(menu, nullptr);
  }
  // The first DialogEndGame under the menu, or null once it has been removed.
  DialogEndGame* dialog() const {
    auto found = screenkit::all<DialogEndGame>(menu);
    return found.empty() ? nullptr : found.front();
  }
  // Finds the background by its content width, which scaling leaves unchanged, so it is still
  // found after it has been stretched.
  CCSprite* background() const {
    for (CCSprite* sprite : screenkit::all<CCSprite>(dialog()))
      if (sprite->getContentSize().width == screenkit::kDialogBackgroundWidth) return sprite;
    return nullptr;
  }
  MainScene* menu = nullptr;
};

// Esc opens the quit dialog and switches off the menu's keypad. OK is highlighted first at x 182.
// A second Esc cancels with one click, and after a frame the dialog is gone. The menu's keypad is
// back and its selected button is selected again. A third Esc reaches the menu and opens the
// dialog once more.
TEST_F(QuitDialogTest, EscOpensItAndEscCancelsItThenReachesTheMenuAgain) {
  key(qvoKeyEsc);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(DialogEndGameTestAccess::isQuit(*dialog()));
  EXPECT_EQ(visibleTexts(dialog()),
            (std::vector<std::string>{"Cancel ", "OK ", "Quit ", "Do you really want to quit? "}));
  EXPECT_FALSE(menu->isKeypadEnabled());
  EXPECT_EQ(DialogEndGameTestAccess::highlighted(*dialog())->getPositionX(), 512 - 330) << "OK is highlighted first";
  const int before = clicks();
  key(qvoKeyEsc);
  frame();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(clicks() - before, 1);
  EXPECT_TRUE(menu->isKeypadEnabled());
  EXPECT_TRUE(MainSceneTestAccess::selectedButton(*menu)->isSelected());
  key(qvoKeyEsc);
  EXPECT_NE(dialog(), nullptr) << "the second Esc reaches the menu";
}

// Enter right after opening confirms the quit, which requests the director's purge. No click is
// counted.
TEST_F(QuitDialogTest, EnterRightAfterOpeningConfirmsWithoutAClick) {
  key(qvoKeyEsc);
  const int before = clicks();
  key(qvoKeyEnter);
  EXPECT_TRUE(CCDirectorTestAccess::isPurgeRequested(*director));
  EXPECT_EQ(clicks(), before);
}

// Up moves the selection from play round to exit, the last button, and Enter on exit opens the
// dialog. That same Enter neither confirms the dialog nor leaves exit selected.
TEST_F(QuitDialogTest, TheKeyThatOpensTheDialogDoesNotReachIt) {
  key(qvoKeyUp);  // from play round to exit
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), MainSceneTestAccess::buttons(*menu).back());
  key(qvoKeyEnter);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_FALSE(CCDirectorTestAccess::isPurgeRequested(*director));
  EXPECT_FALSE(MainSceneTestAccess::buttons(*menu).back()->isSelected()) << "exit is left unselected behind the dialog";
}

TEST_F(QuitDialogTest, TheQuitMessageStretchesTheBackgroundAndTheShortOneDoesNot) {
  key(qvoKeyEsc);
  ASSERT_NE(background(), nullptr);
  CCLabelTTF* message = labelWith(dialog(), "Do you really want to quit? ");
  ASSERT_NE(message, nullptr);
  ASSERT_GT(message->getContentSize().width * 1.2f, screenkit::kDialogBackgroundWidth) << "the kit's text is wide";
  // The background stretches to 1.2 times the message's width. For example, a 700-wide message
  // over an 800-wide background gives an x scale of 840 / 800 = 1.05.
  EXPECT_FLOAT_EQ(background()->getScaleX() * screenkit::kDialogBackgroundWidth, 1.2f * message->getContentSize().width);
  // Esc closes the quit dialog and the frame removes it, so background() then finds the second
  // dialog's background.
  key(qvoKeyEsc);
  frame();

  // Without the quit flag, the dialog shows "Leave? ". That message is short enough to keep the
  // background unscaled, and OK does not end the game.
  auto* shortOne = new DialogEndGame(menu, false);
  menu->addChildZ(shortOne, 10);
  shortOne->open();
  EXPECT_NE(labelWith(shortOne, "Leave? "), nullptr);
  EXPECT_EQ(labelWith(shortOne, "Do you really want to quit? "), nullptr);
  EXPECT_FLOAT_EQ(background()->getScaleX(), 1.0f);
  key(qvoKeyEnter);
  EXPECT_FALSE(CCDirectorTestAccess::isPurgeRequested(*director)) << "without the quit flag OK does not end the game";
}

// A paused run: the gameplay scene with its pause layer shown.
class PauseQuitDialogTest : public ScreenTest {
 protected:
  // A gameplay Scene with its PauseLayer at z 102 is built by hand. The layer is made visible
  // after the scene runs, as if the run had been paused.
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    game = new Scene;
    game->init();
    game->autorelease();
    pause = new PauseLayer(game);
    pause->autorelease();
    ASSERT_TRUE(pause->init());
    game->addChildZ(pause, 102);
    CCScene* scene = CCScene::create();
    scene->addChild(game);
    run(scene);
    pause->setVisible(true);
  }
  // Opens the item's question and presses Enter at once; the clicks that
  // made.
  int confirm(int32_t item) {
    pause->button(item)->activate();
    frame();
    EXPECT_NE(dialog(), nullptr);
    const int before = clicks();
    key(qvoKeyEnter);
    return clicks() - before;
  }
  DialogEndGame* dialog() const {
    auto found = screenkit::all<DialogEndGame>(pause);
    return found.empty() ? nullptr : found.front();
  }
  Scene* game = nullptr;
  PauseLayer* pause = nullptr;
};

// Exit asks to quit, with the quit flag and z 10. Back asks "Leave? " without the flag, at z 0.
// Both share the same Esc behaviour.
TEST_F(PauseQuitDialogTest, ExitAsksToQuitBackAsksToLeaveAndEscCancelsBackToTheLayer) {
  const struct {
    int32_t item;
    bool quit;
    const char* message;
    int32_t z;
  } cases[] = {{kPauseExit, true, "Do you really want to quit? ", 10}, {kPauseBack, false, "Leave? ", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Input is switched off first, so input turning active later shows that the run was resumed.
    MainGame::instance()->setInputActive(false);
    pause->button(c.item)->activate();
    frame();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(DialogEndGameTestAccess::isQuit(*dialog()), c.quit);
    // In drawing order: the OK label (z 2) before the other labels (z 3).
    EXPECT_EQ(visibleTexts(dialog()), (std::vector<std::string>{"OK ", "Cancel ", "Quit ", c.message}));
    EXPECT_EQ(dialog()->getZOrder(), c.z);
    EXPECT_EQ(DialogEndGameTestAccess::highlighted(*dialog())->getPositionX(), 512 - 330) << "OK is highlighted first";
    EXPECT_TRUE(PauseLayerTestAccess::isDialogOpen(*pause));
    EXPECT_FALSE(pause->isKeypadEnabled());
    // The pause layer's button row is disabled while the dialog is open.
    EXPECT_FALSE(pause->button(kPausePlay)->isEnabled()) << "the row is off behind the dialog";

    const int before = clicks();
    // Esc cancels with one click. The layer's dialog flag, keypad and row all come back, but the
    // run stays paused.
    key(qvoKeyEsc);
    frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_FALSE(PauseLayerTestAccess::isDialogOpen(*pause));
    EXPECT_TRUE(pause->isKeypadEnabled());
    EXPECT_TRUE(pause->button(kPausePlay)->isEnabled());
    EXPECT_FALSE(MainGame::instance()->isInputActive()) << "the run not resumed";
    // The next Esc goes to the pause layer and resumes the run. The layer is then shown again for
    // the next case.
    key(qvoKeyEsc);
    EXPECT_TRUE(MainGame::instance()->isInputActive()) << "the second Esc reaches the layer: the run resumes";
    pause->setVisible(true);
  }
}

// OK on the exit question requests the purge and changes to no loading screen. It makes no click.
TEST_F(PauseQuitDialogTest, OkOnTheExitQuestionEndsTheGameWithoutAClick) {
  const int clicked = confirm(kPauseExit);
  EXPECT_TRUE(CCDirectorTestAccess::isPurgeRequested(*director));
  EXPECT_EQ(loaderAhead(), nullptr);
  EXPECT_EQ(clicked, 0);
}

// OK on the back question keeps the game going. It heads to a TrackLoader that purges and loads
// the track selection, again with no click.
TEST_F(PauseQuitDialogTest, OkOnTheBackQuestionLeavesForTheTrackSelectionWithoutAClick) {
  const int clicked = confirm(kPauseBack);
  EXPECT_FALSE(CCDirectorTestAccess::isPurgeRequested(*director)) << "the game goes on";
  TrackLoader* loader = loaderAhead();
  ASSERT_NE(loader, nullptr);
  EXPECT_TRUE(TrackLoaderTestAccess::purges(*loader));
  EXPECT_EQ(TrackLoaderTestAccess::mode(*loader), kLoadTrackSelection);
  EXPECT_EQ(clicked, 0);
}

}  // namespace
