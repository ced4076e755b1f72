// The credits roll: its file, its layout in rows, the wrap that earns
// "Hypnotic", the mouse, and where leaving goes.
#include "module/game/screens/menus/credits.h"

#include <algorithm>
#include <string>
#include <vector>

#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_label_ttf_access.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/menus/end_game_scene.h"
#include "module/game/screens/menus/option_dialog.h"
#include "module/game/screens/test/credits_access.h"
#include "module/game/screens/test/end_game_scene_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/run_container_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/widgets/run_container.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/test/achievements_access.h"

namespace {

using namespace scene2d;

// The fixture's credits file. It has a headline SubCaption (main="1"), a titled SubCaption with
// two names, an element the reader skips, a strings block and two captions. The reader keeps the
// later caption, and it turns the headline into an entry titled "#1" whose only line is its value.
const char kCredits[] = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <Caption>Early caption</Caption>
  <SubCaption value="Tolvane" main="1"/>
  <SubCaption value="Programming" main="0"><n value="Ann"/><n value="Bo"/></SubCaption>
  <Unknown value="skipped"><n value="x"/></Unknown>
  <strings><s value="Thanks"/><s value="to all"/></strings>
  <Caption>Credits</Caption>
</root>)";

class CreditsTest : public ScreenTest {
 protected:
  // Each test starts with the English credits file and the back button's sheet in the host's
  // files, and with a 1024 by 768 window. The row places, scales and edges below are worked out
  // from that window.
  void SetUp() override {
    ScreenTest::SetUp();
    host().files["credits_eng.xml"].bytes = kCredits;
    for (const screenkit::KitFile& file :
         screenkit::flatSheet("common_content2", {"backButton", "backButton_pressed", "backButton_activ"},
                              screenkit::kDialogColour))
      host().files[file.name].bytes = file.bytes;
    // With this window the content scale is 768 / 1536 = 0.5, the factor that the roll's text node
    // and the back button's place are checked against.
    window(1024, 768);
  }
  // When a scene is already running, it is replaced, so tests that open the credits more than once
  // get a fresh Credits and roll each time. settle() lets the transition finish before
  // screen<Credits>() looks the layer up.
  Credits* open(RunResult result = {}) {
    CCScene* scene = Credits::createScene(result);
    if (director->getRunningScene())
      director->replaceScene(scene);
    else
      run(scene);
    settle();
    return screen<Credits>();
  }
  // Counts the activated "Hypnotic" entries instead of giving a bool, so a test can see that a
  // second wrap doesn't report it a second time.
  static int hypnotic() {
    int count = 0;
    for (const std::string& name : AchievementsTestAccess::getActivatedNames(*Achievements::instance())) count += name == "Hypnotic";
    return count;
  }
  // Lets the roll reach its end and start again.
  void wrap(RunContainer* roll) {
    // Puts the text node one unit below the wrap height, so the next frames of the upward scroll
    // cross it and the roll starts again from the bottom.
    RunContainerTestAccess::textNode(*roll)->setPositionY(RunContainerTestAccess::wrapY(*roll) - 1);
    frames(3);
  }
  static std::vector<CCLabelTTF*> labels(RunContainer* roll) {
    // Every label under the roll's text node, the caption included, which the empty-file test
    // relies on.
    return screenkit::all<CCLabelTTF>(RunContainerTestAccess::textNode(*roll));
  }
};

TEST_F(CreditsTest, TheFileGivesTheCaptionAndTheEntriesInOrder) {
  // Both captions are read, and only the later one is kept. The headline keeps its value as its
  // single line, and the strings block becomes an entry with an empty title.
  const Credits::Contents contents = Credits::read("credits_eng.xml");
  EXPECT_EQ(contents.caption, "Credits") << "a later caption replaces an earlier one";
  const std::vector<CreditsEntry> expected = {
      {"#1", {"Tolvane"}},
      {"Programming", {"Ann", "Bo"}},
      {"", {"Thanks", "to all"}},
  };
  EXPECT_EQ(contents.entries, expected);
  // A file the host doesn't have gives an empty caption and no entries, with no error.
  const Credits::Contents none = Credits::read("credits_none.xml");
  EXPECT_EQ(none.caption, "");
  EXPECT_TRUE(none.entries.empty());
}

TEST_F(CreditsTest, EachKindOfEntryHasItsRowsSizesColoursAndPlaces) {
  Credits* credits = open();
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(CreditsTestAccess::fileName(*credits), "credits_eng.xml");
  RunContainer* roll = CreditsTestAccess::roll(*credits);
  // Headline: 1 + 2; titled: 1 + 2; strings: 1 + 2.
  EXPECT_EQ(RunContainerTestAccess::rows(*roll), 9);
  const float w = 1024, h = 768;
  // Row r sits at h / 2 - 880 - 38 r. For example, row 1 is 384 - 918 = -534 and row 4 is 384 -
  // 1032 = -648.
  auto rowY = [&](int row) { return h / 2 + (-38.0f * float(row) - 880); };
  struct Expected {
    const char* text;
    float size;
    ccColor3B colour;
    CCPoint anchor;
    float x;
    int row;
  };
  // A headline is centred at size 65 in white. A title is anchored right, 6 to the right of the
  // middle, at size 47 and with a trailing space. Names are anchored left, 6 to the left of the
  // middle, in the cream colour and one row each. Strings lines are centred at size 35.
  const Expected expected[] = {
      {"Tolvane", 65, {255, 255, 255}, {0.5f, 1}, w / 2, 1},
      {"Programming ", 47, {255, 255, 255}, {1, 1}, w / 2 + 6, 4},
      {"Ann", 35, {248, 248, 198}, {0, 1}, w / 2 - 6, 4},
      {"Bo", 35, {248, 248, 198}, {0, 1}, w / 2 - 6, 5},
      {"Thanks", 35, {248, 248, 198}, {0.5f, 1}, w / 2, 7},
      {"to all", 35, {248, 248, 198}, {0.5f, 1}, w / 2, 8},
  };
  for (const Expected& e : expected) {
    CCLabelTTF* label = screenkit::labelWith(RunContainerTestAccess::textNode(*roll), e.text);
    ASSERT_NE(label, nullptr) << e.text;
    EXPECT_EQ(label->getFontSize(), e.size) << e.text;
    // Only the red and blue parts of the colour are compared.
    EXPECT_EQ(label->getColor().r, e.colour.r) << e.text;
    EXPECT_EQ(label->getColor().b, e.colour.b) << e.text;
    EXPECT_EQ(label->getAnchorPoint().x, e.anchor.x) << e.text;
    EXPECT_EQ(label->getPosition().x, e.x) << e.text;
    EXPECT_EQ(label->getPosition().y, rowY(e.row)) << e.text;
  }
  CCLabelTTF* caption = RunContainerTestAccess::captionLabel(*roll);
  ASSERT_NE(caption, nullptr);
  EXPECT_STREQ(caption->getString(), "Credits");
  EXPECT_EQ(caption->getFontSize(), 100);
  // The Unknown element's value never becomes a label.
  EXPECT_FALSE(screenkit::labelWith(RunContainerTestAccess::textNode(*roll), "skipped"));
  // The text node follows the content scale: 768 / 1536 = 0.5 for this window.
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getScale(), 768.0f / 1536);
}

TEST_F(CreditsTest, TheBackdropTheBandsAndTheBackButtonSitOnTheWindowsEdges) {
  // A band image is given so that the two bands can be found by this texture name.
  host().files["run_container_blackout_2048.png"].bytes = screenkit::flatPng(8, 8, {0, 0, 0});
  Credits* credits = open();
  ASSERT_NE(credits, nullptr);
  // For 1024 by 768, sx and sy are both 0.5.
  const float w = 1024, h = 768, sx = w / 2048, sy = h / 1536;

  const std::vector<CCSprite*> backdrop = screenkit::spritesOf(credits, "track_preloader_bg.png");
  ASSERT_EQ(backdrop.size(), 1u);
  EXPECT_EQ(backdrop[0]->getParent(), credits);
  EXPECT_EQ(backdrop[0]->getPosition(), CCPoint(w / 2, h / 2));
  EXPECT_EQ(backdrop[0]->getZOrder(), 0);
  EXPECT_FLOAT_EQ(backdrop[0]->getScaleX(), sx);
  EXPECT_FLOAT_EQ(backdrop[0]->getScaleY(), sy);

  const std::vector<CCSprite*> bands = screenkit::spritesOf(credits, "run_container_blackout_2048.png");
  ASSERT_EQ(bands.size(), 2u);
  const struct {
    CCPoint place;
    float rotation, scaleY;
  } expected[] = {{{w / 2, h}, 0, sy / 3}, {{w / 2, 0}, 180, sy}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bands[i]->getParent(), credits);
    EXPECT_EQ(bands[i]->getPosition(), expected[i].place);
    EXPECT_EQ(bands[i]->getAnchorPoint(), CCPoint(0.5f, 1));
    EXPECT_EQ(bands[i]->getZOrder(), 2);
    EXPECT_FLOAT_EQ(bands[i]->getRotation(), expected[i].rotation);
    // The band's X scale is sx * 2048 = 1024.
    EXPECT_FLOAT_EQ(bands[i]->getScaleX(), sx * 2048);
    EXPECT_FLOAT_EQ(bands[i]->getScaleY(), expected[i].scaleY);
  }

  const std::vector<MenuItemSpriteAnimated*> back = screenkit::all<MenuItemSpriteAnimated>(credits);
  ASSERT_EQ(back.size(), 1u);
  // With this window, w / sy = 2048, so x = (1024 - 2048) / 2 + 190 = -322 and y = 384 - 614 =
  // -230.
  EXPECT_EQ(back[0]->getPosition(), CCPoint((w - w / sy) / 2 + 190, h / 2 - 614))
      << "from the content's left edge";
}

TEST_F(CreditsTest, ATitleWiderThanItsBoxAddsItsWrappedRowsAfterTheLines) {
  Credits* credits = open();
  RunContainer* roll = CreditsTestAccess::roll(*credits);
  const int before = RunContainerTestAccess::rows(*roll);
  // A short title adds two rows: the row before it and its one line.
  roll->addEntry("Short", {"a"});
  EXPECT_EQ(RunContainerTestAccess::rows(*roll), before + 2);
  const std::string wide(60, 'W');  // far wider than 900 at size 47
  // Sixty W glyphs at size 47 cannot fit in the 900-wide box, so the title wraps. Its extra rows
  // come after the entry's lines.
  roll->addEntry(wide, {"a"});
  EXPECT_GE(RunContainerTestAccess::rows(*roll), before + 2 + 3)
      << "one row before, one line, and at least one wrapped row";
  CCLabelTTF* title = screenkit::labelWith(RunContainerTestAccess::textNode(*roll), wide + " ");
  ASSERT_NE(title, nullptr);
  // Titles are laid out in a box 900 wide, and that width is what makes the wrap.
  EXPECT_EQ(CCLabelTTFTestAccess::getDimensions(*title).width, 900);
}

TEST_F(CreditsTest, AWholeRollWatchedUntouchedEarnsHypnoticOnce) {
  RunContainer* roll = CreditsTestAccess::roll(*open());
  // Thirty frames of scrolling move the roll past 20 but not yet to the wrap.
  frames(30);
  EXPECT_GT(RunContainerTestAccess::textNode(*roll)->getPositionY(), 20) << "it scrolls up at 50 a second";
  EXPECT_EQ(hypnotic(), 0);
  wrap(roll);
  EXPECT_LT(RunContainerTestAccess::textNode(*roll)->getPositionY(), 10) << "from the bottom again";
  EXPECT_EQ(hypnotic(), 1);
  wrap(roll);
  // A second wrap leaves the count at one.
  EXPECT_EQ(hypnotic(), 1) << "reported once";
}

TEST_F(CreditsTest, AWheelStepOrADragBeforeTheWrapKeepsHypnoticAwayUntilReopened) {
  // Button 3 is a wheel step and button 0 is a press. Each one, given before the wrap, stops that
  // open credits roll from earning Hypnotic.
  for (int button : {3, 0}) {
    RunContainer* roll = CreditsTestAccess::roll(*open());
    click(500, 400, button);
    wrap(roll);
    EXPECT_EQ(hypnotic(), 0) << "button " << button;
  }
  // A freshly opened roll forgets the earlier touch, and its wrap earns Hypnotic.
  wrap(CreditsTestAccess::roll(*open()));
  EXPECT_EQ(hypnotic(), 1);
}

TEST_F(CreditsTest, TheWheelMovesFortyWithinItsLimits) {
  RunContainer* roll = CreditsTestAccess::roll(*open());
  // The automatic scroll is stopped first, so that only the wheel moves the roll between the
  // clicks.
  roll->stopScrolling();
  RunContainerTestAccess::textNode(*roll)->setPositionY(100);
  // Button 3 raises the roll by 40 (100 to 140). Two steps of button 4 lower it by 80 (140 to 60).
  click(500, 400, 3);
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getPositionY(), 140);
  click(500, 400, 4);
  click(500, 400, 4);
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getPositionY(), 60);
  RunContainerTestAccess::textNode(*roll)->setPositionY(20);
  // 20 - 40 would be -20, so the roll is held at 0.
  click(500, 400, 4);
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getPositionY(), 0) << "not below 0";
  RunContainerTestAccess::textNode(*roll)->setPositionY(RunContainerTestAccess::limitY(*roll) + 5);
  // A roll already above the limit is brought back to the limit, not raised by another 40.
  click(500, 400, 3);
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getPositionY(), RunContainerTestAccess::limitY(*roll))
      << "past the limit: the limit";
}

TEST_F(CreditsTest, ADragMovesTheRollWithTheMouseAndScrollingGoesOnAfterIt) {
  RunContainer* roll = CreditsTestAccess::roll(*open());
  RunContainerTestAccess::textNode(*roll)->setPositionY(100);
  // The press holds the roll still. After the press, ten frames must leave the position unchanged.
  app().button(0, 1, 500, 400);
  frame();
  const float held = RunContainerTestAccess::textNode(*roll)->getPositionY();
  frames(10);
  EXPECT_FLOAT_EQ(RunContainerTestAccess::textNode(*roll)->getPositionY(), held) << "held while pressed";
  // Screen y grows downward, so moving the mouse from 400 to 370 raises the roll by about 30.
  app().motion(500, 370);  // 30 up on screen
  frame();
  EXPECT_NEAR(RunContainerTestAccess::textNode(*roll)->getPositionY(), held + 30, 0.5f);
  app().button(0, 0, 500, 370);
  frame();
  const std::vector<std::string> lines = gameLogLines();
  // The release writes a log line starting "Scal = ".
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Scal = ", 0) == 0; }));
  frames(30);
  // After the release the automatic scroll starts again: 30 frames take it past the held place
  // plus 40.
  EXPECT_GT(RunContainerTestAccess::textNode(*roll)->getPositionY(), held + 40) << "scrolling again";
}

TEST_F(CreditsTest, LeavingGoesToTheRunsScreenWhenItsCompletedByteIsSet) {
  struct Case {
    int32_t completed;
    bool toRun;
  };
  // Only the low byte of completed counts: 1 and 0x101 lead to the run's end screen, while 0 and
  // 0x100 lead back to the options.
  const Case cases[] = {{1, true}, {0, false}, {0x101, true}, {0x100, false}};
  for (const Case& c : cases) {
    RunResult result;
    result.completed = c.completed;
    result.points = 1234;
    open(result);
    const int before = clicks();
    // Esc must play exactly one click before the credits leave.
    key(1);  // Esc
    EXPECT_EQ(clicks(), before + 1);
    settle();
    EXPECT_EQ(screen<Credits>(), nullptr) << c.completed;
    const EndGameScene* runEnd = screen<EndGameScene>();
    ASSERT_EQ(runEnd != nullptr, c.toRun) << c.completed;
    if (runEnd) {
      // The end screen receives the same run result, as checked by its 1234 points.
      EXPECT_EQ(EndGameSceneTestAccess::result(*runEnd).points, 1234);
    }
    EXPECT_EQ(screen<OptionDialog>() != nullptr, !c.toRun) << c.completed;
  }
}

TEST_F(CreditsTest, WithoutItsFileTheRollIsEmpty) {
  host().files.erase("credits_eng.xml");
  Credits* credits = open();
  ASSERT_NE(credits, nullptr);
  // Without its file the roll has no rows. Its one label is the caption, and even an empty roll
  // earns Hypnotic on its wrap.
  EXPECT_EQ(RunContainerTestAccess::rows(*CreditsTestAccess::roll(*credits)), 0);
  EXPECT_EQ(labels(CreditsTestAccess::roll(*credits)).size(), 1u) << "only the caption";
  wrap(CreditsTestAccess::roll(*credits));
  EXPECT_EQ(hypnotic(), 1);
}

TEST_F(CreditsTest, ARussianTableReadsTheRussianFile) {
  host().files["credits_rus.xml"].bytes = "<root><Caption>Титры</Caption></root>";
  // Language 0 makes the screen read credits_rus.xml in place of the English file.
  Localization::instance()->setLanguage(0);
  Credits* credits = open();
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(CreditsTestAccess::fileName(*credits), "credits_rus.xml");
}

TEST_F(CreditsTest, AScreenPushedOverTheScrollingRollLeavesNothingAtTheEnd) {
  Credits* credits = open();
  ASSERT_NE(credits, nullptr);
  // The option dialog is pushed over the credits while they are still scrolling, so the credits
  // stay on the director's stack beneath it.
  director->pushScene(OptionDialog::createScene());
  settle();
  ASSERT_NE(screen<OptionDialog>(), nullptr);
  EXPECT_EQ(CCDirectorTestAccess::getSceneCount(*director), 2u) << "the credits wait below";
  // The fixture's end purges the director; the roll's endless scroll must
  // not keep the covered credits alive past it.
}

}  // namespace
