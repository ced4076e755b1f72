// The mode and track selection of the kit's locations: the tabs and what
// they remember, the plates made from the catalogue, choosing a locked, a
// plain and a trick track, back, and the keys.
#include "module/game/screens/menus/select_track_scene.h"

#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/transitions/cc_transition_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/menus/location_scroller.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/horizontal_scroller_access.h"
#include "module/game/screens/test/modal_dialog_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/select_track_scene_access.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/screens/test/track_scene_access.h"
#include "module/game/screens/test/tricks_window_access.h"
#include "module/game/screens/widgets/horizontal_scroller.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"

using namespace scene2d;

namespace {

using Tracks = std::pair<std::string, std::string>;

// Each test starts from the selection kit written in SetUp. Loops over cases call TearDown and
// SetUp themselves to reset between runs.
class SelectTrackTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeSelectionKit();
  }

  // Sets the location before createScene, because the constructor reads it.
  Select_trackScene* start(int32_t location, bool storyFirst) {
    window(1024, 768);
    SelectionMemory::instance()->currentLocation = location;
    run(Select_trackScene::createScene(storyFirst));
    tracks = screen<Select_trackScene>();
    return tracks;
  }
  // Returns the plate names in scroller order.
  static std::vector<std::string> names(HorizontalScroller* scroller) {
    std::vector<std::string> all;
    for (Scroller_plate* plate : scroller->plates()) all.push_back(plate->getName());
    return all;
  }
  // Returns every ModalDialog under the screen.
  std::vector<ModalDialog*> dialogs() const { return screenkit::all<ModalDialog>(tracks); }
  // Searches the story scroller only.
  Scroller_plate* plate(const std::string& name) const {
    for (Scroller_plate* p : Select_trackSceneTestAccess::storyScroller(*tracks)->plates())
      if (p->getName() == name) return p;
    return nullptr;
  }

  Select_trackScene* tracks = nullptr;
};

// The four story tracks get the numbers 0, 0, 0, 1 from their index. DT_3 is locked and DT_1 is
// not.
TEST_F(SelectTrackTest, TheScrollersHoldTheLocationsTracksWithTheirLocationNumbers) {
  UserRecord::current()->storeStars("DT_1", 1);
  start(0, true);
  EXPECT_EQ(names(Select_trackSceneTestAccess::storyScroller(*tracks)),
            (std::vector<std::string>{"DT_1", "DT_2", "DT_3", "DT_4"}));
  EXPECT_EQ(names(Select_trackSceneTestAccess::bonusScroller(*tracks)), (std::vector<std::string>{"DT_B1", "DT_B2"}));
  std::vector<int32_t> numbers;
  for (Scroller_plate* p : Select_trackSceneTestAccess::storyScroller(*tracks)->plates())
    numbers.push_back(p->location);
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_FALSE(plate("DT_1")->locked);
  EXPECT_TRUE(plate("DT_3")->locked);
  EXPECT_EQ(std::string(plate("DT_1")->caption->getString()), "First ");
  EXPECT_EQ(std::string(HorizontalScrollerTestAccess::titleLabel(*Select_trackSceneTestAccess::storyScroller(*tracks))
                            ->getString()),
            "Downtown  ");
  EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->mode(), HorizontalScroller::kTrackList);
  const std::vector<std::string> texts = screenkit::visibleTexts(tracks);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Options "), texts.end()) << "the top label's key";
}

TEST_F(SelectTrackTest, TheLabelsButtonsAndTabsStandAtTheirPlaces) {
  start(0, true);
  // 1024 x 768 with the 2048 set: the content layer at half scale spans x
  // from -512 to 1536, and its bottom row stands 614 below the centre.
  const struct {
    const char* text;
    CCPoint at, anchor;
  } labels[] = {{"Play ", {1536 - 350, 384 - 614}, {1, 0.5f}},
                {"Back ", {-512 + 350, 384 - 614}, {0, 0.5f}},
                {"Options ", {-512 + 350, 384 + 614}, {0, 0.5f}},
                {"Story ", {512 - 692 - 208, 384 + 740}, {0.5f, 0.5f}},
                {"Bonus ", {512 - 692 + 226, 384 + 740}, {0.5f, 0.5f}}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    CCLabelTTF* label = screenkit::labelWith(tracks, l.text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), l.at);
    EXPECT_EQ(label->getAnchorPoint(), l.anchor);
  }
  // The buttons sit 230 inside the edges, 120 nearer the centre than their labels.
  EXPECT_EQ(Select_trackSceneTestAccess::playItem(*tracks)->getPosition(), CCPoint(1536 - 230, 384 - 614));
  EXPECT_EQ(Select_trackSceneTestAccess::backItem(*tracks)->getPosition(), CCPoint(-512 + 230, 384 - 614));
  EXPECT_EQ(Select_trackSceneTestAccess::storyTab(*tracks)->getPosition(), CCPoint(512 - 692 - 220, 384 + 740));
  EXPECT_EQ(Select_trackSceneTestAccess::bonusTab(*tracks)->getPosition(), CCPoint(512 - 692 + 220, 384 + 740));
  // The tab strip is the tab layer's first child because it is placed before buildTabs adds the
  // tab menu; its x scale is buildTabs' 1.2.
  auto* background = dynamic_cast<CCSprite*>(Select_trackSceneTestAccess::tabLayer(*tracks)->getChildren()->objectAtIndex(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getPosition(), CCPoint(512 - 692, 384 + 740));
  EXPECT_FLOAT_EQ(background->getScaleX(), 1.2f);
}

// storyFirst wins over the remembered bonus flag. The story label's red is 249 (cream) when story
// is active and 255 (white) otherwise. Both scrollers reach their remembered plates whichever tab
// is active.
TEST_F(SelectTrackTest, TheInitialTabFollowsTheCallerAndTheMemory) {
  const struct {
    bool storyFirst, bonusFlag, bonus;
  } cases[] = {{true, true, false}, {false, true, true}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.storyFirst) + std::to_string(c.bonusFlag));
    SelectionMemory::instance()->setTrackSelection(0, "DT_2", "DT_B2", c.bonusFlag);
    start(0, c.storyFirst);
    EXPECT_EQ(Select_trackSceneTestAccess::bonusShown(*tracks), c.bonus);
    EXPECT_EQ(Select_trackSceneTestAccess::storyShown(*tracks), !c.bonus);
    EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->isVisible(), c.bonus);
    EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->isVisible(), !c.bonus);
    EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->isTouchEnabled(), c.bonus);
    auto* story = dynamic_cast<CCLabelTTF*>(Select_trackSceneTestAccess::tabLayer(*tracks)->getChildByTag(0));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getColor().r, c.bonus ? 255 : 249);
    // Thirty frames let the scrollers settle on the remembered plates.
    frames(30);
    EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->currentPlateName(), "DT_2")
        << "scrolled to the remembered plates";
    EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->currentPlateName(), "DT_B2");
    TearDown();
    SetUp();
  }
}

// Without stored names neither scroller is scrolled, so both show their first plate.
TEST_F(SelectTrackTest, AProfileThatNeverBrowsedStartsOnTheFirstPlates) {
  start(0, false);
  frames(30);
  EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->currentPlateName(), "DT_1");
  EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->currentPlateName(), "DT_B1");
}

// Location 2's bonus tab opens the coming-soon dialog at z 10, keeps story active and disables
// play until the dialog closes. Back then stores a false mode flag, because bonusShown_ was never
// set.
TEST_F(SelectTrackTest, TheThirdLocationsBonusTabShowsComingSoonAndKeepsTheStoryTab) {
  start(2, true);
  Select_trackSceneTestAccess::bonusTab(*tracks)->activate();
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs().front()->getZOrder(), 10);
  EXPECT_EQ(std::string(ModalDialogTestAccess::subtitleLabel(*dialogs().front())->getString()), "Coming soon ");
  EXPECT_TRUE(Select_trackSceneTestAccess::storyShown(*tracks));
  EXPECT_FALSE(Select_trackSceneTestAccess::playItem(*tracks)->isEnabled());
  dialogs().front()->onCloseButton(nullptr);
  frame();
  EXPECT_TRUE(Select_trackSceneTestAccess::playItem(*tracks)->isEnabled());
  tracks->onBackButton(nullptr);
  EXPECT_FALSE(SelectionMemory::instance()->getModeFlag(2));
  settle();
}

// Page 2 is DT_3, which is locked. Enter arrives as activate and plays it, so a lock dialog opens,
// the scroller stops taking touches and no track name is set. Adding 20 coins and paying removes
// the dialog, re-enables touch and keypad, clears the plate's lock sprite and stays on this
// screen.
TEST_F(SelectTrackTest, ALockedTrackOpensTheLockMessageAndPayingUnlocksItsPlate) {
  start(0, true);
  Select_trackSceneTestAccess::storyScroller(*tracks)->selectPage(2);
  frames(30);
  key(qvoKeyEnter);
  ASSERT_EQ(dialogs().size(), 1u);
  ModalDialog* dialog = dialogs().front();
  EXPECT_EQ(dialog->getZOrder(), 10);
  const std::vector<std::string> texts = screenkit::visibleTexts(dialog);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2 in  First  "), texts.end());
  EXPECT_FALSE(Select_trackSceneTestAccess::storyScroller(*tracks)->isTouchEnabled());
  EXPECT_EQ(GameSettings::instance()->getTrackName(), "");
  ASSERT_NE(plate("DT_3")->lockSprite, nullptr);

  UserRecord::current()->addCoins(20);
  dialog->onPayButton(nullptr);
  frame();
  EXPECT_TRUE(dialogs().empty());
  EXPECT_TRUE(Select_trackSceneTestAccess::storyScroller(*tracks)->isTouchEnabled());
  EXPECT_TRUE(tracks->isKeypadEnabled());
  EXPECT_EQ(plate("DT_3")->lockSprite, nullptr);
  EXPECT_FALSE(plate("DT_3")->locked);
  EXPECT_EQ(screen<Select_trackScene>(), tracks) << "without leaving the screen";
}

// DT_1 has no tricks and goes straight to loader 1 0 with no fade. DT_2's tricks lead to the
// tricks window marked as coming from selection. Either way one click plays, and memory keeps the
// bonus scroller's first plate, DT_B1.
TEST_F(SelectTrackTest, AnOpenTrackStartsThroughTheTricksWindowOrStraightAway) {
  const struct {
    const char* track;
    bool tricksWindow;
  } cases[] = {{"DT_1", false}, {"DT_2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    start(0, true);
    // Asking for the centred page would choose it.
    Select_trackSceneTestAccess::storyScroller(*tracks)->scrollToPlateByName(c.track);
    frames(30);
    Select_trackSceneTestAccess::playItem(*tracks)->activate();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(GameSettings::instance()->getTrackName(), c.track);
    EXPECT_EQ(SelectionMemory::instance()->getTrackSelection(0), (Tracks{c.track, "DT_B1"}));
    if (c.tricksWindow) {
      EXPECT_TRUE(loadersAhead().empty());
      settle();
      TricksWindow* window = screen<TricksWindow>();
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(TricksWindowTestAccess::isFromSelection(*window));
      EXPECT_EQ(TricksWindowTestAccess::trickNames(*window), std::vector<std::string>{"FLIP"});
    } else {
      EXPECT_EQ(loadersAhead(), std::vector<std::string>{"1 0"});
      frame();
      EXPECT_FALSE(transitioning()) << "no fade into the loader";
    }
    TearDown();
    SetUp();
  }
}

// Right on the bonus tab reaches DT_B2. Two rights on the story tab before any frames run leave it
// on DT_2. Ending on the bonus tab sets the mode flag. The tabs are silent, so the single click is
// back's, sent by Esc.
TEST_F(SelectTrackTest, BackRemembersBothTabsAndTheActiveOne) {
  start(0, true);
  Select_trackSceneTestAccess::bonusTab(*tracks)->activate();
  key(qvoKeyRight);
  frames(30);
  Select_trackSceneTestAccess::storyTab(*tracks)->activate();
  key(qvoKeyRight);
  key(qvoKeyRight);
  frames(30);
  Select_trackSceneTestAccess::bonusTab(*tracks)->activate();
  EXPECT_EQ(clicks(), 0) << "the tabs play no sound";
  key(qvoKeyEsc);
  EXPECT_EQ(SelectionMemory::instance()->getTrackSelection(0), (Tracks{"DT_2", "DT_B2"}));
  EXPECT_TRUE(SelectionMemory::instance()->getModeFlag(0));
  EXPECT_EQ(clicks(), 1);
  settle();
  ASSERT_NE(screen<TrackScene>(), nullptr);
  EXPECT_EQ(TrackSceneTestAccess::locationScroller(*screen<TrackScene>())->currentIndex(), 0);
}

// Right pages only the story scroller; left pages it back, and Up is ignored.
TEST_F(SelectTrackTest, LeftAndRightPageOnlyTheActiveScroller) {
  start(0, true);
  key(qvoKeyRight);
  frames(30);
  EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->currentPlateName(), "DT_2");
  EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->currentPlateName(), "DT_B1");
  key(qvoKeyLeft);
  key(qvoKeyUp);
  frames(30);
  EXPECT_EQ(Select_trackSceneTestAccess::storyScroller(*tracks)->currentPlateName(), "DT_1");
}

// Location 1 has no bonus tracks in the kit, so play finds no plate: no dialog, no loader and no
// track name.
TEST_F(SelectTrackTest, PlayOnAnEmptyBonusTabDoesNothing) {
  start(1, true);
  Select_trackSceneTestAccess::bonusTab(*tracks)->activate();
  EXPECT_TRUE(Select_trackSceneTestAccess::bonusShown(*tracks));
  EXPECT_EQ(Select_trackSceneTestAccess::bonusScroller(*tracks)->plates().size(), 0u);
  Select_trackSceneTestAccess::playItem(*tracks)->activate();
  EXPECT_TRUE(dialogs().empty());
  EXPECT_TRUE(loadersAhead().empty());
  EXPECT_EQ(GameSettings::instance()->getTrackName(), "");
}

}  // namespace
