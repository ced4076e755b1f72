// The paging scroller on the kit, inside a recording owner: its mode
// table, slider stops, flings and bounces, taps and the wheel, an empty
// scroller, and the equip button over gadget plates.
#include "module/game/screens/widgets/horizontal_scroller.h"

#include <cmath>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/menus/gadjet_slots.h"
#include "module/game/screens/test/horizontal_scroller_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/screens/widgets/horizontal_scroller_owner.h"
#include "module/game/screens/widgets/scroller_plate.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// The scroller's grandparent, recording what the scroller hands it.
class RecordingOwner : public CCLayer, public HorizontalScrollerOwner {
 public:
  // Records the plate's name and display name as one string, so each test can compare the exact
  // sequence of hand-offs with a vector of expected strings.
  void chooseTrack(Scroller_plate* plate, const std::string& displayName) override {
    calls.push_back("chooseTrack " + plate->getName() + " " + displayName);
  }
  void openPurchaseDialog(const std::string& name, const std::string&, const std::string&, const std::string&,
                          float price, bool bought) override {
    // The price is cut to an int, so shop plate P0 priced 10 records as "purchase P0 10", with "
    // bought" added only when the plate was already bought.
    calls.push_back("purchase " + name + " " + std::to_string(int(price)) + (bought ? " bought" : ""));
  }
  void equipGadget(const std::string& name, bool add) override {
    // Forwards to the gadget slots only when a test has set them; no test in this document sets
    // `slots`, so the equip button's hand-off leaves no trace here.
    if (slots) slots->placeGadget(name, add);
  }

  // Every hand-off in arrival order; empty means the scroller never reached the owner.
  std::vector<std::string> calls;
  GadjetSlots* slots = nullptr;
};

// The middle of the 1024 x 768 window that `start` opens, where the scroller sits.
constexpr float kCentreX = 512, kCentreY = 384;
// The content layer's scale: a page of the track list is 325 pixels wide.
constexpr float kScale = 0.5f;

class HorizontalScrollerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Each test starts from a freshly written selection kit; tests that loop over cases call
    // TearDown and SetUp between them to get it again.
    screenkit::writeSelectionKit();
  }

  // A scroller of the mode and group at the window centre, in a layer of
  // half scale under the recording owner, with `plates` track plates (or
  // the shop group's items), running.
  HorizontalScroller* start(int32_t mode, const std::string& group, int plates) {
    window(1024, 768);
    // The owning screens load the sheets.
    for (const char* sheet : {"common_content1", "track_content", "shop_content"})
      CCSpriteFrameCache::shared()->addFramesWithFile((sheet + std::string("_2048.plist")).c_str());
    // The owner is the scroller's grandparent, with the half-scale content layer in between,
    // because the scroller looks for its owner two levels up.
    owner = new RecordingOwner;
    owner->init();
    owner->autorelease();
    CCLayer* content = CCLayer::create();
    content->setScale(kScale);
    owner->addChild(content);
    // Follows the protocol `create` documents: the test allocates, builds, autoreleases and adds
    // it, and switches touches on only after the plates exist.
    scroller = new HorizontalScroller;
    scroller->create(mode, "Title", group);
    scroller->autorelease();
    scroller->setPosition(CCPoint(kCentreX, kCentreY));
    content->addChild(scroller);
    for (int i = 0; i < plates; ++i) {
      const std::string name = "P" + std::to_string(i);
      // An empty group gives track plates; otherwise shop plates priced 10 x (i + 1), so P0 costs
      // 10 and P1 costs 20.
      if (group.empty())
        scroller->addTrackPlate(0, name, 0, 0, 0, false, "Plate " + std::to_string(i));
      else
        scroller->addShopPlate(name, "Plate " + std::to_string(i), "", 10 * (i + 1), false, 0, false, 0, false);
    }
    scroller->setTouchEnabled(true);
    CCScene* scene = CCScene::create();
    scene->addChild(owner);
    run(scene);
    return scroller;
  }

  // The container's x is the scroll offset: page n sits centred when x is -n x pageWidth.
  float containerX() const { return HorizontalScrollerTestAccess::container(*scroller)->getPositionX(); }
  float pageWidth() const { return HorizontalScrollerTestAccess::layout(*scroller).pageWidth; }
  // The screen x of a page's centre at rest.
  float pageScreenX(int page) const { return kCentreX + (float(page) * pageWidth() + containerX()) * kScale; }

  // A press, moves by `dx` pixels in `steps`, and a release.
  void drag(float x, float y, float dx, int steps = 4) {
    // The app's events measure y from the window's top, so a point at y 384 is sent as 768 - 384 =
    // 384.
    const int32_t top = int32_t(768 - y);
    // Button 0 going to state 1 is the press; the matching release with state 0 comes after the
    // moves.
    app().button(0, 1, int32_t(x), top);
    for (int i = 1; i <= steps; ++i) {
      app().motion(int32_t(x + dx * float(i) / float(steps)), top);
      // A frame after each move lets the scroller handle every step of the drag.
      frame();
    }
    app().button(0, 0, int32_t(x + dx), top);
  }
  // Assumes 60 frames a second and adds two spare frames, so 0.6 s runs 36 + 2 = 38 frames.
  void settleFor(float seconds) { frames(int(std::ceil(seconds * 60)) + 2); }

  RecordingOwner* owner = nullptr;
  HorizontalScroller* scroller = nullptr;
};

// Mode 7 is outside the three modes, so it must lay out exactly like mode 1.
TEST_F(HorizontalScrollerTest, EachModeHasItsLayoutAndAnyOtherModeIsATrackList) {
  const struct {
    int32_t mode;
    ScrollerLayout want;
  } cases[] = {
      {0, {405.3f, 363.3f, 0.9f, 1.05f, -417, 15, "shop_content", "emptyShopPlate"}},
      {1, {650, 478, 0.7f, 1.0f, -405, 0, "track_content", "empty_track_plate"}},
      {2, {405.3f, 363.3f, 0.92f, 1.05f, -417, 15, nullptr, nullptr}},
      {7, {650, 478, 0.7f, 1.0f, -405, 0, "track_content", "empty_track_plate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const ScrollerLayout& got = HorizontalScroller::layoutFor(c.mode);
    EXPECT_FLOAT_EQ(got.pageWidth, c.want.pageWidth);
    EXPECT_FLOAT_EQ(got.bandHeight, c.want.bandHeight);
    EXPECT_FLOAT_EQ(got.baseScale, c.want.baseScale);
    EXPECT_FLOAT_EQ(got.focusScale, c.want.focusScale);
    EXPECT_FLOAT_EQ(got.sliderY, c.want.sliderY);
    EXPECT_FLOAT_EQ(got.emptyPlateY, c.want.emptyPlateY);
    // The tricks list has no empty-plate sheet, so nullness is compared first and the names only
    // when both sides have a sheet.
    EXPECT_EQ(got.sheet == nullptr, c.want.sheet == nullptr);
    if (got.sheet && c.want.sheet) {
      EXPECT_EQ(std::string(got.sheet) + got.emptyPlate, std::string(c.want.sheet) + c.want.emptyPlate);
    }
  }
  // The match is case-sensitive: "gadgets" gets 0, not the 4 of "GADGETS".
  for (auto [group, code] : {std::pair{"CLOTHING", 2}, std::pair{"GADGETS", 4}, std::pair{"TRICK", 9},
                             std::pair{"", 0}, std::pair{"gadgets", 0}})
    EXPECT_EQ(HorizontalScroller::groupCodeOf(group), code) << group;
}

// With n plates, stop i is -600 + i x 1201 / (n - 1); for three plates that is -600, 0.5 and 601,
// and one plate has the single stop -600.
TEST_F(HorizontalScrollerTest, SliderStopsSpread1201UnitsFromMinus600) {
  const struct {
    int plates;
    std::vector<float> stops;
  } cases[] = {
      {1, {-600}},
      {2, {-600, 601}},
      {3, {-600, 0.5f, 601}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plates);
    start(1, "", c.plates);
    ASSERT_EQ(HorizontalScrollerTestAccess::sliderStops(*scroller).size(), c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i)
      EXPECT_FLOAT_EQ(HorizontalScrollerTestAccess::sliderStops(*scroller)[i], c.stops[i]);
    // The furthest scroll is one track page width (650) per plate after the first: 1300 for three
    // plates.
    EXPECT_FLOAT_EQ(HorizontalScrollerTestAccess::maximumOffset(*scroller), float(c.plates - 1) * 650);
    TearDown();
    SetUp();
  }
}

TEST_F(HorizontalScrollerTest, AnEmptyScrollerHasNoPlateAndOnlyRecordsPages) {
  start(1, "", 0);
  frames(3);
  EXPECT_EQ(scroller->currentPlate(), nullptr);
  EXPECT_EQ(scroller->currentPlateName(), "");
  EXPECT_EQ(HorizontalScrollerTestAccess::sliderThumb(*scroller)->getPositionX(), 0)
      << "the thumb waits in the middle until the first touch";
  // The thumb sits on the track layout's slider line, 405 units below the scroller's origin.
  EXPECT_EQ(HorizontalScrollerTestAccess::sliderThumb(*scroller)->getPositionY(), -405);
  // With no plates, none of these calls moves the container or reaches the owner; only the
  // requested page changes, ending at 1.
  scroller->selectPage(2);
  scroller->scrollToNextPage();
  scroller->highlightCurrentPlate();
  scroller->onEquipButton(nullptr);
  scroller->snapBackIfOutOfBounds();
  frames(30);
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 1);
  EXPECT_EQ(containerX(), 0);
  EXPECT_TRUE(owner->calls.empty());
}

TEST_F(HorizontalScrollerTest, AFlingEndsCentredOnItsTargetPage) {
  start(1, "", 3);
  EXPECT_FLOAT_EQ(HorizontalScrollerTestAccess::glideDuration(*scroller), 1.0f);
  // 150 pixels left in the half-scale layer: the container is at -300.
  const int32_t top = int32_t(768 - kCentreY);
  app().button(0, 1, 600, top);
  app().motion(450, top);
  frame();
  // A 150-pixel move left puts the container at -150 x (2 - 0.5) = -225 before the release.
  EXPECT_FLOAT_EQ(containerX(), -150 * (2 - kScale));
  // Filling every velocity sample fixes the fling speed seen at release instead of relying on
  // sampled frame timing.
  HorizontalScrollerTestAccess::velocitySamples(*scroller).fill(-10);
  app().button(0, 0, 450, top);
  // The release with this fling halves the glide from 1.0 to 0.5 seconds.
  EXPECT_FLOAT_EQ(HorizontalScrollerTestAccess::glideDuration(*scroller), 0.5f);
  // v = 10 / 0.5 x -10 = -200: the target -425 lies on page 1.
  settleFor(0.6f);
  EXPECT_FLOAT_EQ(containerX(), -650);
  EXPECT_EQ(scroller->currentPlateName(), "P1");
  // The track layout's scales: 1.0 for the centred page, 0.7 for the others.
  EXPECT_FLOAT_EQ(scroller->plates()[1]->getScale(), 1.0f) << "the centred page at the focus scale";
  EXPECT_FLOAT_EQ(scroller->plates()[0]->getScale(), 0.7f);
  EXPECT_TRUE(owner->calls.empty());
}

TEST_F(HorizontalScrollerTest, AFlingPastTheLastPageBouncesBackInSteps0f0625Seconds) {
  start(1, "", 2);
  const int32_t top = int32_t(768 - kCentreY);
  app().button(0, 1, 600, top);
  app().motion(400, top);
  frame();
  // Samples of -100 give a fling strong enough to carry past the last page at -650.
  HorizontalScrollerTestAccess::velocitySamples(*scroller).fill(-100);
  app().button(0, 0, 400, top);
  int bounceFrames = 0;
  // Waits up to two seconds of frames for the cut-off at the end to start the bounce.
  for (int i = 0; i < 120 && !HorizontalScrollerTestAccess::isBouncing(*scroller); ++i) frame();
  ASSERT_TRUE(HorizontalScrollerTestAccess::isBouncing(*scroller)) << "cut off once past the maximum";
  while (HorizontalScrollerTestAccess::isBouncing(*scroller) && bounceFrames < 120) {
    frame();
    ++bounceFrames;
  }
  EXPECT_FLOAT_EQ(containerX(), -650);
  // Two steps of 0.0625 s make 0.125 s, about 7.5 frames at 60 a second, so 7 to 9 frames are
  // allowed.
  EXPECT_LE(bounceFrames, 9) << "two steps of 0.0625 s";
  EXPECT_GE(bounceFrames, 7);
}

TEST_F(HorizontalScrollerTest, BeforeAnyFlingABounceTakesStepsOf0f125Seconds) {
  start(1, "", 2);
  // Puts the container 200 units right of the first page, beyond the zero offset, and starts the
  // bounce directly without any fling.
  HorizontalScrollerTestAccess::container(*scroller)->setPositionX(200);
  scroller->snapBackIfOutOfBounds();
  frames(2);
  ASSERT_TRUE(HorizontalScrollerTestAccess::isBouncing(*scroller));
  int bounceFrames = 0;
  while (HorizontalScrollerTestAccess::isBouncing(*scroller) && bounceFrames < 120) {
    frame();
    ++bounceFrames;
  }
  EXPECT_NEAR(containerX(), 0, 0.01f);
  // Two steps of 0.125 s at glide 1.0 make 15 frames; the two frames run before counting leave at
  // least 14.
  EXPECT_GE(bounceFrames, 14) << "0.125 s twice at glide 1.0";
}

TEST_F(HorizontalScrollerTest, ATapChoosesTheCentredTrackAndCentresANeighbour) {
  start(1, "", 3);
  // A tap on page 1 only centres it; the owner hears nothing yet.
  click(pageScreenX(1), kCentreY);
  EXPECT_TRUE(owner->calls.empty());
  settleFor(0.3f);
  // 0.3 seconds, 20 frames, is enough for the neighbour to be centred at -650.
  EXPECT_FLOAT_EQ(containerX(), -650) << "the neighbour centred in 0.3 s";
  // The same point now hits the centred page, so this tap hands plate P1 to the owner.
  click(pageScreenX(1), kCentreY);
  EXPECT_EQ(owner->calls, std::vector<std::string>{"chooseTrack P1 Plate 1"});
}

// The shop basket offers the purchase dialog whether or not the plate is bought, and passes the
// bought flag on; the tricks list offers nothing for a trick already bought.
TEST_F(HorizontalScrollerTest, ATapOnTheCentredPageActsByMode) {
  const struct {
    int32_t mode;
    const char* group;
    bool bought;
    std::vector<std::string> calls;
  } cases[] = {
      {0, "GADGETS", false, {"purchase P0 10"}},
      {0, "GADGETS", true, {"purchase P0 10 bought"}},
      {2, "TRICK", false, {"purchase P0 10"}},
      {2, "TRICK", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.bought ? " bought" : ""));
    start(c.mode, c.group, 2);
    // The bought flag is set straight on the plate, without the purchase path that
    // `markPlatesByName` follows.
    if (c.bought) scroller->plates()[0]->bought = true;
    click(kCentreX, kCentreY + 20);
    EXPECT_EQ(owner->calls, c.calls);
    TearDown();
    SetUp();
  }
}

TEST_F(HorizontalScrollerTest, TheWheelPagesByOneAndStopsAtTheLastPage) {
  start(1, "", 2);
  // Wheel button 3 pages forward and button 4 pages back, as the positions asserted below show.
  click(kCentreX, kCentreY, 3);
  settleFor(0.3f);
  EXPECT_FLOAT_EQ(containerX(), -650);
  // At the last page, another step forward leaves the container where it is.
  click(kCentreX, kCentreY, 3);
  settleFor(0.3f);
  EXPECT_FLOAT_EQ(containerX(), -650);
  EXPECT_TRUE(owner->calls.empty()) << "the wheel never chooses";
  click(kCentreX, kCentreY, 4);
  settleFor(0.3f);
  EXPECT_NEAR(containerX(), 0, 0.01f);
}

TEST_F(HorizontalScrollerTest, TheSliderThumbJumpsAndDragsThePagesAlong) {
  start(1, "", 3);
  // The slider line in window pixels: 384 - 405 x 0.5 = 181.5.
  const float sliderY = kCentreY - 405 * kScale;
  // The last stop, 601 units right of the scroller's origin.
  drag(kCentreX + 400 * kScale, sliderY, 200 * kScale);
  settleFor(0.3f);
  EXPECT_FLOAT_EQ(HorizontalScrollerTestAccess::sliderThumb(*scroller)->getPositionX(), 601);
  EXPECT_FLOAT_EQ(containerX(), -1300);
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 2);
}

TEST_F(HorizontalScrollerTest, MarkingAFirstGadgetBoughtEquipsItAndASecondCountsIt) {
  start(0, "GADGETS", 2);
  // The centred plate P0 is not bought, so the button stays hidden.
  scroller->refreshEquipButton();
  EXPECT_FALSE(HorizontalScrollerTestAccess::equipButton(*scroller)->isVisible()) << "the first plate is not bought";
  Scroller_plate* plate = scroller->plates()[0];
  // A first gadget marked bought is equipped at once: it shows its tick, its count label reads "1
  // ", and the button offers to take it off.
  scroller->markPlatesByName("P0");
  EXPECT_TRUE(plate->bought);
  EXPECT_TRUE(plate->equipped);
  ASSERT_NE(plate->tickMarker, nullptr);
  ASSERT_NE(plate->countLabel, nullptr);
  EXPECT_TRUE(plate->tickMarker->isVisible());
  EXPECT_EQ(std::string(plate->countLabel->getString()), "1 ");
  EXPECT_TRUE(HorizontalScrollerTestAccess::equipButton(*scroller)->isVisible());
  EXPECT_TRUE(HorizontalScrollerTestAccess::equipButton(*scroller)->isEnabled());
  EXPECT_EQ(std::string(HorizontalScrollerTestAccess::equipLabel(*scroller)->getString()), "Take off ");
  EXPECT_EQ(scroller->checkedPlateNames(), std::vector<std::string>{"P0"});

  // The button's sender is not used here; the press takes P0 off, hides its tick and switches the
  // label back to "Equip ".
  scroller->onEquipButton(nullptr);
  EXPECT_FALSE(plate->equipped);
  EXPECT_FALSE(plate->tickMarker->isVisible());
  EXPECT_EQ(std::string(HorizontalScrollerTestAccess::equipLabel(*scroller)->getString()), "Equip ");
  // A second purchase raises the count to 2 and puts the gadget back on.
  scroller->markPlatesByName("P0");
  EXPECT_EQ(std::string(plate->countLabel->getString()), "2 ");
  EXPECT_TRUE(plate->equipped) << "a gadget bought again goes back on";
}

TEST_F(HorizontalScrollerTest, TheEquipButtonWidensForItsLabelAndNeverNarrows) {
  start(0, "CLOTHING", 1);
  CCMenuItemSprite* button = HorizontalScrollerTestAccess::equipButton(*scroller);
  scroller->refreshEquipButton();
  scroller->markPlatesByName("P0");
  // The drawn width is the content width times scaleX, and it must be at least 1.2 times the
  // label's width, allowing 0.01 of rounding.
  const float width = button->getContentSize().width * button->getScaleX();
  EXPECT_GE(width + 0.01f, 1.2f * HorizontalScrollerTestAccess::equipLabel(*scroller)->getContentSize().width);
  // After the toggle to "Equip " the label is shorter, but the button keeps its width.
  scroller->onEquipButton(nullptr);
  EXPECT_FLOAT_EQ(button->getContentSize().width * button->getScaleX(), width) << "the shorter label keeps the width";
}

TEST_F(HorizontalScrollerTest, PlateMarksByNameTouchEveryPlateOfThatName) {
  start(0, "CLOTHING", 0);
  // Three plates, all bought and equipped, two of them named "A".
  for (const char* name : {"A", "B", "A"}) scroller->addShopPlate(name, name, "", 5, true, 0, false, 0, true);
  // Both "A" plates lose their tick and their equipped flag, while "B" keeps both.
  scroller->setPlateStateByName("A", false);
  scroller->uncheckPlatesByName("A");
  EXPECT_EQ(scroller->checkedPlateNames(), std::vector<std::string>{"B"});
  EXPECT_FALSE(scroller->plates()[0]->tickMarker->isVisible());
  EXPECT_FALSE(scroller->plates()[2]->tickMarker->isVisible());
  EXPECT_TRUE(scroller->plates()[1]->tickMarker->isVisible());
  // Page 0 is already an "A" plate, so nothing new is requested.
  scroller->scrollToPlateByName("A");
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 0) << "already the current plate: nothing asked";
  scroller->scrollToPlateByName("B");
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 1);
  // No plate is named "C", so the request stays at page 1.
  scroller->scrollToPlateByName("C");
  EXPECT_EQ(HorizontalScrollerTestAccess::requestedPage(*scroller), 1);
}

}  // namespace
