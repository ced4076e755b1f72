// The location selection and its location scroller on the kit's three
// locations (the second locked behind three stars in the first, the third
// in the downloadable pack): the start, the arrows, wheel, drags and the
// slider, the visible plates, and where each way out leads.
#include "module/game/screens/menus/track_scene.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/dialogs/download_layer.h"
#include "module/game/screens/dialogs/modal_dialog.h"
#include "module/game/screens/menus/location_scroller.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/menus/preloader.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/download_layer_fixture.h"
#include "module/game/screens/test/location_scroller_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/select_track_scene_access.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/screens/test/track_scene_access.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// At 1024 x 768 the layers have half scale about the window centre: the
// slider stops -112, 512 and 1136 lie at window x 200, 512 and 824, its
// line at window y 190; a page is 962 pixels wide.
constexpr float kKnobY = 190;
// Once a page settles, the tests expect the plate layer at minus the index times kPage; index 2,
// for example, gives -1924.
constexpr float kPage = 962;

// Each test builds its screen through start(). TearDown and SetUp inside a case loop throw the
// screen away, so scene and scroller stay stale until start() runs again.
class TrackSceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The kit is written after the base SetUp, so its location lists land on the host prepared for
    // this test; a test may still overwrite a file before start().
    screenkit::writeSelectionKit();
  }

  // The window size and the remembered location are set before createScene because the scene reads
  // the remembered index when it is built; start(2), for example, must open on the third location.
  TrackScene* start(int32_t location = 0) {
    window(1024, 768);
    SelectionMemory::instance()->currentLocation = location;
    run(TrackScene::createScene());
    scene = screen<TrackScene>();
    scroller = TrackSceneTestAccess::locationScroller(*scene);
    return scene;
  }
  float platesX() const { return LocationScrollerTestAccess::plateLayer(*scroller)->getPositionX(); }
  float knobX() const { return LocationScrollerTestAccess::knob(*scroller)->getPositionX(); }
  // Grey is judged by both red 130 and opacity 150. A grey arrow can still be enabled, as the
  // previous arrow at index 0 is.
  static bool grey(CCMenuItem* arrow) {
    auto* item = static_cast<CCMenuItemSpriteBN*>(arrow);
    return item->getColor().r == 130 && item->getOpacity() == 150;
  }
  static bool white(CCMenuItem* arrow) {
    auto* item = static_cast<CCMenuItemSpriteBN*>(arrow);
    return item->getColor().r == 255 && item->getOpacity() == 255;
  }
  // Plate indexes that are visible, in ascending order, so a settled page yields one entry and a
  // page in motion yields two.
  std::vector<int> visiblePlates() const {
    std::vector<int> shown;
    for (size_t i = 0; i < LocationScrollerTestAccess::plates(*scroller).size(); ++i)
      if (LocationScrollerTestAccess::plates(*scroller)[i]->isVisible()) shown.push_back(int(i));
    return shown;
  }
  // A press, moves in steps of a frame each, and a release, in window
  // pixels (y up).
  void drag(float x, float y, float toX, int steps = 5) {
    // The harness takes y from the top, so window y 384 stays 384 and the slider line at 190
    // becomes 578.
    const int32_t top = int32_t(768 - y);
    app().button(0, 1, int32_t(x), top);
    for (int i = 1; i <= steps; ++i) {
      // Each step moves an equal share of the way; 600 to 350 in 5 steps passes 550, 500, 450, 400
      // and 350, with a frame after each so the scroller sees them one by one.
      app().motion(int32_t(x + (toX - x) * float(i) / float(steps)), top);
      frame();
    }
    // No frame follows the release, so each caller runs its own frames to let the page settle.
    app().button(0, 0, int32_t(toX), top);
  }
  std::vector<ModalDialog*> dialogs() const { return screenkit::all<ModalDialog>(scene); }

  TrackScene* scene = nullptr;
  LocationScroller* scroller = nullptr;
};

// The expected places come from the layout table. Continue is 350 in from the right edge 1536,
// giving 1186, and back is 350 in from -512, giving -162. Both sit 614 below 384, at -230; the
// anchor x of 1 or 0 matches the edge each label is counted from.
TEST_F(TrackSceneTest, TheLabelsAndButtonsStandAtTheirPlaces) {
  start();
  // 1024 x 768 with the 2048 set: the content layer at half scale spans x
  // from -512 to 1536, and its bottom row stands 614 below the centre.
  const struct {
    const char* text;
    CCPoint at, anchor;
  } labels[] = {{"Continue ", {1536 - 350, 384 - 614}, {1, 0.5f}}, {"Back ", {-512 + 350, 384 - 614}, {0, 0.5f}}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    CCLabelTTF* label = screenkit::labelWith(scene, l.text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), l.at);
    EXPECT_EQ(label->getAnchorPoint(), l.anchor);
    EXPECT_EQ(label->getZOrder(), 10);
    EXPECT_EQ(label->getParent(), TrackSceneTestAccess::contentLayer(*scene));
  }
  EXPECT_EQ(TrackSceneTestAccess::playItem(*scene)->getPosition(), CCPoint(1536 - 230, 384 - 614));
  EXPECT_EQ(TrackSceneTestAccess::backItem(*scene)->getPosition(), CCPoint(-512 + 230, 384 - 614));
}

TEST_F(TrackSceneTest, TheRememberedThirdLocationIsReachedQuicklyAndSilently) {
  start(2);
  frames(5);  // the first frame starts the clock, then 0.05 s
  // Index 2 is two pages left, -1924, and no click sound was played on the way.
  EXPECT_FLOAT_EQ(platesX(), -2 * kPage);
  EXPECT_EQ(scroller->currentIndex(), 2);
  EXPECT_EQ(clicks(), 0);
  EXPECT_TRUE(white(LocationScrollerTestAccess::previousArrow(*scroller)));
  EXPECT_TRUE(LocationScrollerTestAccess::previousArrow(*scroller)->isEnabled());
  EXPECT_TRUE(grey(LocationScrollerTestAccess::nextArrow(*scroller)));
  EXPECT_FALSE(LocationScrollerTestAccess::nextArrow(*scroller)->isEnabled());
  // The knob stands at the last of the stops -112, 512 and 1136.
  EXPECT_FLOAT_EQ(knobX(), 1136);
}

// At index 0 the previous arrow is greyed but stays enabled, so clicking it at window x 45 plays a
// click while the page stays put.
TEST_F(TrackSceneTest, TheGreyPreviousArrowAtTheStartClicksAndDoesNothing) {
  start(0);
  EXPECT_TRUE(grey(LocationScrollerTestAccess::previousArrow(*scroller)));
  EXPECT_TRUE(LocationScrollerTestAccess::previousArrow(*scroller)->isEnabled());
  click(45, 384);
  frames(30);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(scroller->currentIndex(), 0);
  EXPECT_FLOAT_EQ(platesX(), 0);
  key(qvoKeyRight);
  frames(30);
  EXPECT_EQ(scroller->currentIndex(), 1) << "the right key clicks the next arrow";
  EXPECT_EQ(clicks(), 2);
}

// A remembered index of 5 with three locations is clamped to the last, index 2.
TEST_F(TrackSceneTest, AStartIndexPastTheLastLocationEndsOnTheLast) {
  start(5);
  frames(40);
  EXPECT_EQ(scroller->currentIndex(), 2);
  EXPECT_FLOAT_EQ(platesX(), -2 * kPage);
}

// The press arrives before the controls go off and the release arrives while they are off. The 250
// pixel drag afterwards must still page, so no held touch may survive the toggle.
TEST_F(TrackSceneTest, ATouchHeldWhileAControlDialogOpensDoesNotBlockTheNextOne) {
  start(0);
  frames(10);
  const int32_t top = 384;
  app().button(0, 1, 700, top);
  scene->setControlsEnabled(false);
  app().button(0, 0, 700, top);
  scene->setControlsEnabled(true);
  frames(40);
  drag(600, 384, 350);
  frames(40);
  EXPECT_EQ(scroller->currentIndex(), 1) << "the next drag pages";
}

TEST_F(TrackSceneTest, AWheelStepPagesSilently) {
  start(0);
  // The third argument picks the button; per this test, 3 pages forward and 4 pages back, neither
  // plays a click, and neither stores a location.
  click(512, 384, 3);
  frames(30);
  EXPECT_EQ(scroller->currentIndex(), 1);
  EXPECT_FLOAT_EQ(platesX(), -kPage);
  click(512, 384, 4);
  frames(30);
  EXPECT_EQ(scroller->currentIndex(), 0);
  EXPECT_EQ(clicks(), 0);
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 0) << "no location chosen";
}

TEST_F(TrackSceneTest, ADragBeyondATenthOfTheSliderPagesAndAShorterOneSpringsBack) {
  const struct {
    float dx;
    int index;
  } cases[] = {{-100, 0}, {-250, 1}, {250, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    start(0);
    drag(600, 384, 600 + c.dx);
    frames(40);
    EXPECT_EQ(scroller->currentIndex(), c.index);
    EXPECT_NEAR(platesX(), -kPage * float(c.index), 0.01f);
    EXPECT_FLOAT_EQ(knobX(), LocationScrollerTestAccess::sliderStops(*scroller)[size_t(c.index)]);
    EXPECT_EQ(screen<TrackScene>(), scene) << "a drag chooses nothing";
    // A fresh harness for the next case, so each drag starts from index 0.
    TearDown();
    SetUp();
  }
}

TEST_F(TrackSceneTest, ASliderTapJumpsToTheNearestStopAndATieTakesTheFirst) {
  const struct {
    float x;
    int index;
  } cases[] = {{700, 2}, {668, 1}, {300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    start(0);
    click(c.x, kKnobY);
    frames(40);
    EXPECT_EQ(scroller->currentIndex(), c.index);
    EXPECT_NEAR(platesX(), -kPage * float(c.index), 0.01f);
    EXPECT_FLOAT_EQ(knobX(), LocationScrollerTestAccess::sliderStops(*scroller)[size_t(c.index)]);
    TearDown();
    SetUp();
  }
}

TEST_F(TrackSceneTest, DraggingTheKnobPagesAtEachStop) {
  start(0);
  const int32_t top = int32_t(768 - kKnobY);
  // The press lands on the knob at stop 0. Each move pages to the nearest stop: 300 stays at 0,
  // 520 goes to 1, and 900, past the last stop, goes to 2.
  app().button(0, 1, 200, top);
  app().motion(300, top);
  frame();
  EXPECT_EQ(scroller->currentIndex(), 0);
  app().motion(520, top);
  frame();
  EXPECT_EQ(scroller->currentIndex(), 1);
  app().motion(900, top);
  frame();
  EXPECT_EQ(scroller->currentIndex(), 2);
  EXPECT_FLOAT_EQ(knobX(), 1136) << "held at the last stop";
  app().button(0, 0, 900, top);
  frames(40);
  EXPECT_FLOAT_EQ(platesX(), -2 * kPage);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(TrackSceneTest, OnlyTheCentredPlateAndBetweenPagesOneNeighbourAreVisible) {
  start(0);
  frames(3);
  EXPECT_EQ(visiblePlates(), std::vector<int>{0});
  const int32_t top = 384;
  // A 100 pixel move leaves page 1 partly in view. That move is below the paging distance, so
  // after the release only plate 0 shows again.
  app().button(0, 1, 700, top);
  app().motion(600, top);
  frames(3);
  EXPECT_EQ(visiblePlates(), (std::vector<int>{0, 1}));
  app().button(0, 0, 600, top);
  frames(40);
  EXPECT_EQ(visiblePlates(), std::vector<int>{0});
}

TEST_F(TrackSceneTest, OneLocationHasOneStopAtTheSliderCentreAndNeverPages) {
  // One location replaces the kit's list, so start(2) is clamped to index 0 and the single stop
  // sits at the slider centre.
  host().files["List_payed.xml"].bytes = R"(<LocationList><Locations>
    <Location Name="DOWNTOWN"><Groups><Group Name="STORY"><Track Name="DT_1"/></Group></Groups></Location>
  </Locations></LocationList>)";
  start(2);
  EXPECT_EQ(LocationScrollerTestAccess::sliderStops(*scroller), std::vector<float>{512});
  // The wheel, a plate drag, a slider tap and a knob drag are all tried, and none of them may
  // page.
  click(512, 384, 3);
  drag(600, 384, 300);
  frames(40);
  click(700, kKnobY);
  frames(40);
  drag(512, kKnobY, 800);
  frames(40);
  EXPECT_EQ(scroller->currentIndex(), 0);
  EXPECT_FLOAT_EQ(platesX(), 0);
  EXPECT_EQ(visiblePlates(), std::vector<int>{0});
}

TEST_F(TrackSceneTest, BackStoresTheShownLocationAndEscDoesNot) {
  start(0);
  click(512, 384, 3);
  frames(30);
  // Back stores the shown index 1 and plays a click. After a fresh harness, Esc leaves the stored
  // 0, traces BACK! and plays no click.
  TrackSceneTestAccess::backItem(*scene)->activate();
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 1);
  EXPECT_EQ(clicks(), 1);
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);

  TearDown();
  SetUp();
  start(0);
  frames(40);
  click(512, 384, 3);
  frames(30);
  key(qvoKeyEsc);
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 0);
  EXPECT_EQ(traced("BACK!"), 1);
  EXPECT_EQ(clicks(), 0);
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(TrackSceneTest, ALockedLocationOpensTheLockMessageAndPayingUnlocksItInPlace) {
  start(1);
  frames(40);
  ASSERT_NE(LocationScrollerTestAccess::lockSprites(*scroller)[1], nullptr);
  // Choosing the locked second location opens the lock message at z 50. While it is open, the
  // stored location stays unchanged and the play button and next arrow are disabled.
  scene->chooseLocation(1);
  ASSERT_EQ(dialogs().size(), 1u);
  ModalDialog* dialog = dialogs().front();
  EXPECT_EQ(dialog->getZOrder(), 50);
  const std::vector<std::string> texts = screenkit::visibleTexts(dialog);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "3 in  Downtown  "), texts.end());
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 1) << "unchanged";
  EXPECT_FALSE(TrackSceneTestAccess::playItem(*scene)->isEnabled());
  EXPECT_FALSE(LocationScrollerTestAccess::nextArrow(*scroller)->isEnabled());

  // With 100 coins added, paying closes the dialog, restores the controls and the keypad, drops
  // the lock sprite and mark of location 1, and leaves the balance at 0.
  UserRecord::current()->addCoins(100);
  dialog->onPayButton(nullptr);
  frame();
  EXPECT_TRUE(dialogs().empty());
  EXPECT_TRUE(TrackSceneTestAccess::playItem(*scene)->isEnabled());
  EXPECT_TRUE(scene->isKeypadEnabled());
  EXPECT_EQ(LocationScrollerTestAccess::lockSprites(*scroller)[1], nullptr);
  EXPECT_FALSE(LocationScrollerTestAccess::lockedMarks(*scroller)[1]);
  EXPECT_EQ(UserRecord::current()->getCoins(), 0);
}

TEST_F(TrackSceneTest, TheThirdLocationWaitsForItsPackAndThenMountsItOnce) {
  start(2);
  frames(10);
  // Without the pack file a DownloadLayer opens at the top z. Its onContentReady alone only brings
  // the controls back; the screen stays.
  scene->chooseLocation(2);
  EXPECT_FALSE(TrackSceneTestAccess::playItem(*scene)->isEnabled());
  auto layers = screenkit::all<DownloadLayer>(scene);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers.front()->getZOrder(), 10000000);
  layers.front()->onContentReady();
  EXPECT_TRUE(TrackSceneTestAccess::playItem(*scene)->isEnabled()) << "the controls come back";
  EXPECT_EQ(screen<TrackScene>(), scene);

  std::ifstream in(std::string(QVO_SOURCE_DIR) + "/module/engine/dz/testdata/phrases.dz", std::ios::binary);
  std::ostringstream pack;
  pack << in.rdbuf();
  // The pack bytes are copied from the engine's test data under the name the content code looks
  // for.
  host().files[contentPackFileName()].bytes = pack.str();
  auto opens = [&] {
    int n = 0;
    for (const auto& [path, mode] : host().openRequests) n += path.find("track_techno_2048.dz") != std::string::npos;
    return n;
  };
  // Now the pack exists, so choosing location 2 opens its archive once, stores the index and moves
  // to the track selection.
  scene->chooseLocation(2);
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 2);
  settle();
  ASSERT_NE(screen<Select_trackScene>(), nullptr);
  screen<Select_trackScene>()->keyBackClicked();
  settle();
  ASSERT_NE(screen<TrackScene>(), nullptr);
  // Coming back and choosing again must not open the archive a second time.
  screen<TrackScene>()->chooseLocation(2);
  EXPECT_EQ(opens(), 1) << "mounted once";
  // The mount outlives the scenes, so it is released here and later tests start without it.
  releaseContentArchives();
}

TEST_F(TrackSceneTest, OverThePackDownloadTheBackButtonLeavesTheDownloadNotTheScreen) {
  using namespace download_layer_test;
  g_alerts.clear();
  g_lookups = g_lookupCancels = 0;
  // The network stalls, so after the question is answered and the timers run, the attempt waits on
  // its lookup.
  registerDialogs(host());
  bindStalledNetwork(host());
  host().setSetting("MySettings", "ContentPackUrl", "http://127.0.0.1:8765");
  start(2);
  frames(10);
  scene->chooseLocation(2);
  answerQuestion(0);
  runDueTimers();
  frames(3);
  ASSERT_EQ(screenkit::all<DownloadLayer>(scene).size(), 1u);
  ASSERT_EQ(g_lookups, 1) << "the attempt waits for its lookup";
  EXPECT_FALSE(TrackSceneTestAccess::playItem(*scene)->isEnabled());
  ASSERT_TRUE(TrackSceneTestAccess::backItem(*scene)->isEnabled());

  // The first Back closes only the download: the lookup is cancelled once, no alert follows the
  // question, and the controls and keypad return. The second Back leaves the screen.
  TrackSceneTestAccess::backItem(*scene)->activate();
  settle();
  EXPECT_EQ(screen<TrackScene>(), scene);
  EXPECT_TRUE(screenkit::all<DownloadLayer>(scene).empty());
  EXPECT_EQ(g_lookupCancels, 1);
  EXPECT_EQ(g_alerts, std::vector<Alert>{kQuestion});
  EXPECT_TRUE(TrackSceneTestAccess::playItem(*scene)->isEnabled()) << "the controls come back";
  EXPECT_TRUE(scene->isKeypadEnabled());

  TrackSceneTestAccess::backItem(*scene)->activate();  // now it leaves the screen
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(TrackSceneTest, AnOpenLocationLeadsToItsStoryTab) {
  // A remembered track selection is set for location 0 first, so the story tab must show whatever
  // was chosen there before.
  SelectionMemory::instance()->setTrackSelection(0, "DT_1", "DT_B2", true);
  start(0);
  frames(40);
  key(qvoKeyEnter);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 0);
  settle();
  Select_trackScene* tracks = screen<Select_trackScene>();
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(Select_trackSceneTestAccess::storyShown(*tracks)) << "whatever tab was used there before";
  EXPECT_FALSE(Select_trackSceneTestAccess::bonusShown(*tracks));
}

// The menu music starts only when the audio player reports nothing playing; with the fake player
// marked as playing, no music request is made.
TEST_F(TrackSceneTest, TheMenuMusicStartsOnlyWhenNoMusicPlays) {
  start(0);
  settle();
  EXPECT_EQ(musicPlays(), std::vector<std::string>{"menu.mp3"});
  EXPECT_TRUE(scene->isKeypadEnabled());
  TearDown();
  SetUp();
  qkfake::audioPlayer().playing = 1;
  start(0);
  settle();
  EXPECT_TRUE(musicPlays().empty());
}

}  // namespace
