// The options screen and its drop-down lists on the kit: the sliders by
// mouse and keys, the mute toggles, what back and credits keep, the
// language and resolution lists and their clipping boxes worked by hand.
#include "module/game/screens/menus/option_dialog.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/menus/credits.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/test/clipped_layer_access.h"
#include "module/game/screens/test/credits_access.h"
#include "module/game/screens/test/drop_down_access.h"
#include "module/game/screens/test/option_dialog_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/shop_screens_kit.h"
#include "module/game/screens/widgets/clipped_layer.h"
#include "module/game/screens/widgets/drop_down.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/player_file_writer_access.h"

using namespace scene2d;

namespace {

// The fake window and Windows-API extensions: modes, window size, and the
// calls in order. Slots the screen has no business calling abort.
struct FakeWindow {
  // Function-local statics keep these modes for the whole process, so SetUp clears them before
  // each test, and a test fills them before install and start.
  static std::vector<qvoDisplayMode>& modes() {
    static std::vector<qvoDisplayMode> list;
    return list;
  }
  // Records each window call as text in the order it was made; tests compare the whole vector, so
  // an extra, missing or reordered call fails them.
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
  // Two-call protocol: with a null buffer only the count is written; with a buffer it copies at
  // most *count modes and writes back how many it copied. For example, three modes and *count 2
  // copy the first two and leave *count at 2. It returns 0 either way.
  static int32_t listModes(qvoDisplayMode* buffer, int32_t* count) {
    if (!buffer) {
      *count = int32_t(modes().size());
      return 0;
    }
    const int32_t n = std::min(*count, int32_t(modes().size()));
    for (int32_t i = 0; i < n; ++i) buffer[i] = modes()[size_t(i)];
    *count = n;
    return 0;
  }
  // Logs "mode " and the width only; the resolution test expects no such entry, so choosing a row
  // there never switches the display mode.
  static int32_t switchMode(const qvoDisplayMode* mode) {
    calls().push_back("mode " + std::to_string(mode->width));
    return 0;
  }
  static int32_t resize(int32_t w, int32_t h) {
    calls().push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    return 0;
  }
  // Logs the size and the fullscreen flag, e.g. "winapi 640x480 0".
  static int32_t chosen(int32_t w, int32_t h, int32_t fullscreen) {
    calls().push_back("winapi " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(fullscreen));
    return 0;
  }
  // Every ended touch reaches slot 0, whose answer nothing reads.
  static int32_t touchEnded() { return 1; }
  // Slots 5 and 6 give the window's size as 1024x768, which is why a 1024x768 mode comes out as
  // the resolution list's selected row.
  static int32_t width() { return 1024; }
  static int32_t height() { return 768; }
  static int32_t unbound() {
    // Records a test failure, then aborts instead of returning, because the slot is reached
    // through whatever signature the caller casts the void* to.
    ADD_FAILURE() << "an extension slot the screen does not use was called";
    std::abort();
  }
  static void install() {
    // Fourteen slots, all defaulting to unbound; only 6, 8 and 9 are wired, so a call to any other
    // slot ends the test.
    std::vector<void*> window(14, reinterpret_cast<void*>(&unbound));
    window[6] = reinterpret_cast<void*>(&listModes);
    window[8] = reinterpret_cast<void*>(&switchMode);
    window[9] = reinterpret_cast<void*>(&resize);
    qkfake::FakeHost::get().registerExtension("qvoWindow", window);
    // Thirteen WinAPI slots, with 0, 4, 5 and 6 wired. Tests that never call install run without
    // either extension, and that leaves the resolution list empty.
    std::vector<void*> winapi(13, reinterpret_cast<void*>(&unbound));
    winapi[0] = reinterpret_cast<void*>(&touchEnded);
    winapi[4] = reinterpret_cast<void*>(&chosen);
    winapi[5] = reinterpret_cast<void*>(&width);
    winapi[6] = reinterpret_cast<void*>(&height);
    qkfake::FakeHost::get().registerExtension("qvoWinAPI", winapi);
  }
};

// Each test begins with the shop screens' kit and texts written and the fake window's lists
// cleared; the looped tests call TearDown and SetUp themselves to get that fresh state for every
// case.
class OptionsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeShopScreensKit();
    screenkit::writeTexts(screenkit::kShopScreensTexts);
    FakeWindow::modes().clear();
    FakeWindow::calls().clear();
  }

  // Sizes the window, runs the scene and settles it so the dialog is current before it is
  // returned. The default 1366x768 gives the scale k = 768 / 1536 = 0.5 used in the clipping-box
  // cases.
  OptionDialog* start(int32_t width = 1366, int32_t height = 768) {
    window(width, height);
    run(OptionDialog::createScene());
    settle();
    return screen<OptionDialog>();
  }

  // A container point of the screen in window pixels, y down.
  CCPoint windowPoint(OptionDialog* screen, CCPoint local) {
    // convertToWorldSpace gives GL coordinates with y up, while the window's events use y down, so
    // y is flipped against the window height: gl.y 100 in a 768-high window becomes 668.
    const CCPoint gl = OptionDialogTestAccess::container(*screen)->convertToWorldSpace(local);
    return CCPoint(gl.x, director->getWinSize().height - gl.y);
  }
  void press(OptionDialog* s, CCPoint local) {
    const CCPoint p = windowPoint(s, local);
    // Button 0 with state 1 presses and state 0 releases, at the window point.
    app().button(0, 1, int32_t(p.x), int32_t(p.y));
  }
  void moveTo(OptionDialog* s, CCPoint local) {
    const CCPoint p = windowPoint(s, local);
    app().motion(int32_t(p.x), int32_t(p.y));
  }
  void release(OptionDialog* s, CCPoint local) {
    const CCPoint p = windowPoint(s, local);
    app().button(0, 0, int32_t(p.x), int32_t(p.y));
  }
  // Drags from the knob's place to x along the row.
  void drag(OptionDialog* s, CCSprite* knob, float rowY, float x) {
    // The press lands on the knob's current x so it grabs the knob instead of jumping it; the move
    // and the release then take it to x, which may lie past the track's end.
    press(s, CCPoint(knob->getPositionX(), rowY));
    moveTo(s, CCPoint(x, rowY));
    release(s, CCPoint(x, rowY));
  }
  // A tap at a point of the drop-down's own space.
  void tapIn(DropDown* dropDown, CCPoint local, int32_t button = 0) {
    // click takes GL coordinates, so no flip is needed here; the tests below use buttons 3 and 4
    // as the wheel.
    const CCPoint gl = dropDown->convertToWorldSpace(local);
    click(gl.x, gl.y, button);
  }
  void chooseRow(DropDown* dropDown, size_t row) {
    // Calls the chosen-row handler directly with the row's button, skipping the hit test, so a row
    // outside the clipping band can still be chosen.
    dropDown->onItemChosen(DropDownTestAccess::itemButtons(*dropDown).at(row));
  }
};

TEST_F(OptionsTest, DraggingMusicFullyLeftMutesItAndTheIconUnmutesAtNearlyFull) {
  OptionDialog* s = start();
  // Fifty pixels left of the track: the knob clamps to trackLeft and music mutes, yet the percent
  // stays at 99.9 for the unmute to restore.
  drag(s, OptionDialogTestAccess::musicKnob(*s), s->musicRowY(), OptionDialogTestAccess::trackLeft(*s) - 50);
  EXPECT_TRUE(OptionDialogTestAccess::musicMuted(*s));
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::musicPercent(*s), 99.9f);
  EXPECT_TRUE(SoundManager::instance()->isMusicMuted());
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::musicKnob(*s)->getPositionX(), OptionDialogTestAccess::trackLeft(*s));
  s->onMusicToggle(nullptr);
  EXPECT_FALSE(OptionDialogTestAccess::musicMuted(*s));
  EXPECT_FALSE(SoundManager::instance()->isMusicMuted());
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::musicPercent(*s), 99.9f);
  // The knob moves 7.84 px per percent, because a full track is 784 wide (see the full-volume
  // test): 99.9 × 7.84 = 783.216 from trackLeft.
  EXPECT_NEAR(OptionDialogTestAccess::musicKnob(*s)->getPositionX(),
              OptionDialogTestAccess::trackLeft(*s) + 99.9f * 7.84f, 0.01);
}

TEST_F(OptionsTest, DraggingSoundFullyLeftMutesEffectsAndLeavesNearlyFullToComeBackTo) {
  OptionDialog* s = start();
  const int clicksBefore = clicks();
  drag(s, OptionDialogTestAccess::soundKnob(*s), s->soundRowY(), OptionDialogTestAccess::trackLeft(*s) - 50);
  EXPECT_TRUE(OptionDialogTestAccess::soundMuted(*s));
  EXPECT_TRUE(SoundManager::instance()->isSoundMuted());
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::soundPercent(*s), 99.8f);
  EXPECT_EQ(clicks(), clicksBefore) << "muted effects play no click at the release";
}

TEST_F(OptionsTest, ATapAwayFromTheKnobJumpsItThereAndSetsTheVolume) {
  OptionDialog* s = start();
  // A quarter of the track's length from its left end, which the screen should turn into 25 %
  // within 0.2.
  const float x = OptionDialogTestAccess::trackLeft(*s) + s->trackLength() / 4;
  press(s, CCPoint(x, s->soundRowY()));
  release(s, CCPoint(x, s->soundRowY()));
  EXPECT_NEAR(OptionDialogTestAccess::soundPercent(*s), 25, 0.2);
  EXPECT_FALSE(OptionDialogTestAccess::soundMuted(*s));
  EXPECT_EQ(clicks(), 1) << "the release lets the new effect volume be heard";
}

TEST_F(OptionsTest, ArrowKeysStepTheKeyboardRowByTenWithinHalfAndNinetyEight) {
  const struct {
    bool musicRow;
    float start;
    int key;
    int presses;
    float expected;
  } cases[] = {
      {false, 50, qvoKeyRight, 8, 98},
      {false, 5, qvoKeyLeft, 1, 0.5f},
      {true, 50, qvoKeyRight, 8, 98},
      {true, 5, qvoKeyLeft, 3, 0.5f},
      {true, 40, qvoKeyLeft, 2, 20},
  };
  // Worked cases: 50 plus eight steps of 10 would be 130 and clamps to 98; 5 minus one step clamps
  // to 0.5, and so does 5 minus three; 40 minus two steps gives 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    window(1366, 768);
    // Both volumes are set in the record before the scene is built, since the screen reads them
    // when it is created; the row not keyed must keep this start value.
    UserRecord::current()->setSoundVolume(c.start / 100);
    UserRecord::current()->setMusicVolume(c.start / 100);
    run(OptionDialog::createScene());
    settle();
    OptionDialog* s = screen<OptionDialog>();
    if (c.musicRow) {
      // The sound row takes the keys at first; Down moves them to the music row, whose caption
      // loses its blue.
      key(qvoKeyDown);
      EXPECT_EQ(OptionDialogTestAccess::musicCaption(*s)->getColor().b, 0) << "the keyboard row's caption turns yellow";
      EXPECT_EQ(OptionDialogTestAccess::soundCaption(*s)->getColor().b, 255) << "the other one white";
    }
    for (int i = 0; i < c.presses; ++i) key(c.key);
    EXPECT_FLOAT_EQ(c.musicRow ? OptionDialogTestAccess::musicPercent(*s) : OptionDialogTestAccess::soundPercent(*s),
                    c.expected);
    EXPECT_FLOAT_EQ(c.musicRow ? OptionDialogTestAccess::soundPercent(*s) : OptionDialogTestAccess::musicPercent(*s),
                    c.start)
        << "the other row stays";
    // Resets the fixture so the next case starts from the kit's record and not from this case's
    // volumes.
    TearDown();
    SetUp();
  }
}

TEST_F(OptionsTest, EnterTogglesTheKeyboardRowsMute) {
  OptionDialog* s = start();
  // With the sound row keyed at start, Enter mutes effects and the knob goes to trackLeft; Up then
  // moves the keys to the music row.
  key(qvoKeyEnter);
  EXPECT_TRUE(OptionDialogTestAccess::soundMuted(*s));
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::soundKnob(*s)->getPositionX(), OptionDialogTestAccess::trackLeft(*s));
  key(qvoKeyUp);
  key(qvoKeyEnter);
  EXPECT_TRUE(OptionDialogTestAccess::musicMuted(*s));
  EXPECT_TRUE(SoundManager::instance()->isMusicMuted());
}

TEST_F(OptionsTest, BackWritesTheFourValuesInOneSaveAndReturnsToTheMenu) {
  OptionDialog* s = start();
  key(qvoKeyLeft);  // effects 90 %
  key(qvoKeyUp);
  key(qvoKeyEnter);  // music muted
  // Counts the submissions made before Esc, so the check sees exactly one save holding all four
  // values.
  const uint64_t before = PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance());
  key(qvoKeyEsc);
  EXPECT_EQ(PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance()) - before, 1u);
  UserRecord* record = UserRecord::current();
  EXPECT_FLOAT_EQ(record->getSoundVolume(), 0.9f);
  // Music stays at 1.0 because muting keeps the volume; effects show the one Left step, from 100
  // to 90.
  EXPECT_FLOAT_EQ(record->getMusicVolume(), 1.0f);
  EXPECT_TRUE(record->isMusicMuted());
  EXPECT_FALSE(record->isSoundMuted());
  // The keypad is off after back, so no further key reaches the leaving screen; settle then
  // finishes the change to the menu.
  EXPECT_FALSE(s->isKeypadEnabled());
  settle();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(OptionsTest, CreditsKeepNothingButTheMuteStaysInTheSoundManager) {
  OptionDialog* s = start();
  // Effects step to 90 and Enter then mutes them, all before the credits open.
  key(qvoKeyLeft);
  key(qvoKeyEnter);
  const uint64_t before = PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance());
  // Credits submit nothing, so the record keeps effects at 1.0 and only the SoundManager holds the
  // mute.
  s->onCredits(nullptr);
  EXPECT_EQ(PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance()), before);
  settle();
  const Credits* credits = screen<Credits>();
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(CreditsTestAccess::result(*credits).completed, 0);
  EXPECT_EQ(CreditsTestAccess::result(*credits).stars, 0);
  EXPECT_FLOAT_EQ(UserRecord::current()->getSoundVolume(), 1.0f);
  key(qvoKeyEsc);  // the credits' way back
  settle();
  // The rebuilt dialog reads 100 from the record but takes the mute from the SoundManager.
  OptionDialog* again = screen<OptionDialog>();
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::soundPercent(*again), 100);
  EXPECT_TRUE(OptionDialogTestAccess::soundMuted(*again));
}

// The screen's buttons show their images in their first draw, and the
// dialog's background lies under them.
TEST_F(OptionsTest, TheFirstFrameIsTheSameWithThePlanOfCoveredDrawsAsWithout) {
  window(1366, 768);
  expectFirstFrameKeptByPlan(&OptionDialog::createScene);
}

TEST_F(OptionsTest, AFullVolumeKnobSitsAtTheTrackEndUntilTheFirstRefresh) {
  window(1366, 768);
  CCScene* scene = OptionDialog::createScene();
  // The scene's first child is the dialog; the cast reaches it before the scene runs, when no
  // frame has refreshed the knob yet.
  auto* s = dynamic_cast<OptionDialog*>(static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0)));
  ASSERT_NE(s, nullptr);
  // At build time full volume puts the knob 100 × 7.84 = 784 from the track's left end; after
  // three frames the refresh has moved it to the position checked below.
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::musicKnob(*s)->getPositionX(), OptionDialogTestAccess::trackLeft(*s) + 784);
  run(scene);
  frames(3);
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::musicKnob(*s)->getPositionX(),
                  OptionDialogTestAccess::trackLeft(*s) + 10 + 766);
}

TEST_F(OptionsTest, WithADropDownOpenTheSlidersDoNotReact) {
  OptionDialog* s = start();
  // With a list open, the same quarter-track tap as the tap test must leave effects at 100.
  s->languageDropDown()->toggle(nullptr);
  ASSERT_TRUE(s->languageDropDown()->isOpen());
  const float x = OptionDialogTestAccess::trackLeft(*s) + s->trackLength() / 4;
  press(s, CCPoint(x, s->soundRowY()));
  release(s, CCPoint(x, s->soundRowY()));
  EXPECT_FLOAT_EQ(OptionDialogTestAccess::soundPercent(*s), 100);
}

TEST_F(OptionsTest, ChoosingALanguageStoresItAndRelabelsTheScreen) {
  OptionDialog* s = start();
  // Guards the starting language so that the relabelling checked below is a real change.
  ASSERT_EQ(OptionDialogTestAccess::musicCaption(*s)->getString(), std::string("Music "));
  chooseRow(s->languageDropDown(), 0);
  EXPECT_EQ(Localization::instance()->getType(), 0);
  EXPECT_EQ(UserRecord::current()->getLanguage(), 0);
  EXPECT_EQ(OptionDialogTestAccess::musicCaption(*s)->getString(), std::string("Музыка "));
  EXPECT_EQ(DropDownTestAccess::headerLabel(*s->languageDropDown())->getString(), std::string("Русский"));
  EXPECT_FALSE(s->languageDropDown()->isOpen());
  const int clicksBefore = clicks();
  // Index 8 lies past the languages: the handler still plays its click, but the type stays 0.
  s->onLanguageChosen(s->languageDropDown(), 8);
  EXPECT_EQ(clicks() - clicksBefore, 1);
  EXPECT_EQ(Localization::instance()->getType(), 0) << "an index past the languages is ignored";
}

TEST_F(OptionsTest, TheResolutionListOffersModesFromSixHundredFortyAndSelectsTheWindowsSize) {
  // The 320 mode is below 640 and dropped, leaving two rows; the window size 1024x768 from the
  // WinAPI fake matches row 1, which becomes the selection and the header.
  FakeWindow::modes() = {{320, 240, 32, 60, 0}, {640, 480, 32, 60, 0}, {1024, 768, 32, 60, 0}};
  FakeWindow::install();
  OptionDialog* s = start();
  DropDown* list = s->resolutionDropDown();
  ASSERT_EQ(DropDownTestAccess::itemButtons(*list).size(), 2u);
  EXPECT_EQ(DropDownTestAccess::itemLabels(*list)[0]->getString(), std::string("640x480"));
  EXPECT_EQ(DropDownTestAccess::selected(*list), 1);
  EXPECT_EQ(DropDownTestAccess::headerLabel(*list)->getString(), std::string("1024x768"));

  const uint64_t before = PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance());
  chooseRow(list, 0);
  // Choosing row 0 resizes, then reports to the WinAPI slot with fullscreen 0, and never switches
  // mode; the view's frame and design sizes follow it.
  EXPECT_EQ(FakeWindow::calls(), (std::vector<std::string>{"resize 640x480", "winapi 640x480 0"}));
  EXPECT_EQ(CCEGLView::shared()->getFrameSize().width, 640);
  EXPECT_EQ(CCEGLView::shared()->getDesignResolutionSize().height, 480);
  EXPECT_EQ(PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance()), before) << "a resolution is stored nowhere";
}

TEST_F(OptionsTest, WithoutTheWindowExtensionTheResolutionListIsEmpty) {
  // No install here, so neither extension is registered.
  OptionDialog* s = start();
  DropDown* list = s->resolutionDropDown();
  EXPECT_TRUE(DropDownTestAccess::itemButtons(*list).empty());
  EXPECT_EQ(DropDownTestAccess::headerLabel(*list)->getString(), std::string(""));
  EXPECT_EQ(DropDownTestAccess::slider(*list), nullptr);
  list->toggle(nullptr);
  // An empty list still opens.
  EXPECT_TRUE(list->isOpen());
}

TEST_F(OptionsTest, ModesAllNarrowerThanSixHundredFortyGiveAnEmptyList) {
  FakeWindow::modes() = {{320, 240, 32, 60, 0}, {512, 384, 32, 60, 0}};
  FakeWindow::install();
  EXPECT_TRUE(DropDownTestAccess::itemButtons(*start()->resolutionDropDown()).empty());
}

// ---- the drop-down ----

TEST_F(OptionsTest, OpeningTheResolutionListClosesTheLanguageListAndLocksItsHeader) {
  // One mode is enough to give the resolution list a header to toggle.
  FakeWindow::modes() = {{1024, 768, 32, 60, 0}};
  FakeWindow::install();
  OptionDialog* s = start();
  DropDown* language = s->languageDropDown();
  DropDown* resolution = s->resolutionDropDown();
  language->toggle(nullptr);
  EXPECT_TRUE(language->isOpen());
  // While any list is open, credits is disabled and the open language list shows its up arrow.
  EXPECT_FALSE(s->creditsButton()->isEnabled());
  EXPECT_TRUE(DropDownTestAccess::arrowUp(*language)->isVisible());
  // Opening the second list closes the first, hides its rows and locks its header until the second
  // one closes.
  resolution->toggle(nullptr);
  EXPECT_FALSE(language->isOpen());
  EXPECT_FALSE(DropDownTestAccess::listLayer(*language)->isVisible());
  EXPECT_FALSE(DropDownTestAccess::headerButton(*language)->isEnabled());
  EXPECT_TRUE(resolution->isOpen());
  EXPECT_FALSE(s->creditsButton()->isEnabled());
  resolution->toggle(nullptr);
  EXPECT_TRUE(DropDownTestAccess::headerButton(*language)->isEnabled());
  EXPECT_TRUE(s->creditsButton()->isEnabled());
  EXPECT_TRUE(DropDownTestAccess::arrowDown(*language)->isVisible());
}

TEST_F(OptionsTest, ChoosingTheSelectedRowStillTellsTheOwnerAndCloses) {
  OptionDialog* s = start();
  DropDown* language = s->languageDropDown();
  const int selected = DropDownTestAccess::selected(*language);
  language->toggle(nullptr);
  const int clicksBefore = clicks();
  // Choosing the row already selected still calls the owner's handler, closes the list and leaves
  // the selection where it was.
  chooseRow(language, size_t(selected));
  EXPECT_EQ(clicks() - clicksBefore, 1) << "the owner's handler ran";
  EXPECT_FALSE(language->isOpen());
  EXPECT_EQ(DropDownTestAccess::selected(*language), selected);
}

TEST_F(OptionsTest, RowsThatAllFitHaveNoSliderAndSitOneRowApart) {
  // Two modes fit in the box, so there is no slider; each row sits kRowHeight below the one
  // before, the first one row below the header.
  FakeWindow::modes() = {{800, 600, 32, 60, 0}, {1024, 768, 32, 60, 0}};
  FakeWindow::install();
  DropDown* list = start()->resolutionDropDown();
  EXPECT_EQ(DropDownTestAccess::slider(*list), nullptr);
  ASSERT_EQ(DropDownTestAccess::itemButtons(*list).size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(DropDownTestAccess::itemButtons(*list)[i]->getPositionY(),
                    -float(screenkit::kRowHeight) * float(i + 1));
    EXPECT_FLOAT_EQ(DropDownTestAccess::itemLabels(*list)[i]->getPositionY(),
                    -float(screenkit::kRowHeight) * float(i + 1));
  }
  list->toggle(nullptr);
  // Wheel button 3 inside the list; with no slider it must move nothing.
  tapIn(list, CCPoint(0, -300), 3);
  EXPECT_FLOAT_EQ(DropDownTestAccess::itemButtons(*list)[0]->getPositionY(), -float(screenkit::kRowHeight))
      << "the wheel does nothing";
}

// The boxes worked by hand: k = h / 1536, A = k y + h/2, rows =
// trunc((A - k 100/2 + 20) / (k 100)), visible = trunc(100 rows k),
// box = (trunc(k 500 + w/2 - k 800/2), trunc(A - visible), trunc(k 800), visible).
TEST_F(OptionsTest, TheListsClipToBoxesWorkedOutByHand) {
  const struct {
    int32_t w, h;
    int rowsLanguage, rowsResolution;
    int x, yLanguage, yResolution, width, heightLanguage, heightResolution;
  } cases[] = {
      {1366, 768, 8, 9, 733, 9, 39, 400, 400, 450},
      {2048, 1536, 7, 9, 1124, 118, 78, 800, 700, 900},
  };
  // Worked cases: at 1366x768, k = 0.5, so x = trunc(250 + 683 − 200) = 733, width 400, and
  // heights 100·8·0.5 = 400 and 100·9·0.5 = 450; at 2048x1536, k = 1 gives 1124, 800, 700 and 900.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    // One mode so the resolution list has a row; its row count in the box still follows the
    // formula, not the number of modes.
    FakeWindow::modes() = {{1024, 768, 32, 60, 0}};
    FakeWindow::install();
    OptionDialog* s = start(c.w, c.h);
    DropDown* language = s->languageDropDown();
    DropDown* resolution = s->resolutionDropDown();
    EXPECT_EQ(DropDownTestAccess::rowCount(*language), c.rowsLanguage);
    EXPECT_EQ(DropDownTestAccess::rowCount(*resolution), c.rowsResolution);
    const ClippedLayer* box = DropDownTestAccess::clippedLayer(*language);
    EXPECT_EQ(ClippedLayerTestAccess::rectX(*box), c.x);
    EXPECT_EQ(ClippedLayerTestAccess::rectY(*box), c.yLanguage);
    EXPECT_EQ(ClippedLayerTestAccess::rectWidth(*box), c.width);
    EXPECT_EQ(ClippedLayerTestAccess::rectHeight(*box), c.heightLanguage);
    box = DropDownTestAccess::clippedLayer(*resolution);
    EXPECT_EQ(ClippedLayerTestAccess::rectX(*box), c.x);
    EXPECT_EQ(ClippedLayerTestAccess::rectY(*box), c.yResolution);
    EXPECT_EQ(ClippedLayerTestAccess::rectHeight(*box), c.heightResolution);
    EXPECT_NE(DropDownTestAccess::slider(*language), nullptr) << "eight rows of 160 overfill the box";
    // Resets between window sizes so each case builds the dialog afresh.
    TearDown();
    SetUp();
  }
}

TEST_F(OptionsTest, TheWheelMovesTheSliderByTwentyAndStopsAtEitherEnd) {
  OptionDialog* s = start();
  DropDown* language = s->languageDropDown();
  language->toggle(nullptr);
  ASSERT_NE(DropDownTestAccess::slider(*language), nullptr);
  // Read once: every slider position below must stay within [bottom, top].
  const float top = language->sliderTopLimit(), bottom = language->sliderBottomLimit();
  // -h/2 = -80; bottom = 20 - 400/0.5 + 80 - 80 + 10 = -770.
  EXPECT_FLOAT_EQ(top, -80);
  EXPECT_FLOAT_EQ(bottom, -770);
  const CCPoint inside(0, -200);
  // Button 4 moves the slider down from -80 to -90, and sliderTop follows it; the rows move up
  // with it.
  tapIn(language, inside, 4);
  EXPECT_FLOAT_EQ(DropDownTestAccess::slider(*language)->getPositionY(), -90);
  EXPECT_FLOAT_EQ(DropDownTestAccess::sliderTop(*language), -90);
  const float firstRow = DropDownTestAccess::itemButtons(*language)[0]->getPositionY();
  EXPECT_GT(firstRow, -float(screenkit::kRowHeight)) << "the rows moved up with the slider";
  // Two presses of button 3 after one of 4 would overshoot, so the slider clamps at top.
  tapIn(language, inside, 3);
  tapIn(language, inside, 3);
  EXPECT_FLOAT_EQ(DropDownTestAccess::slider(*language)->getPositionY(), top);
  // Fifty downward presses exceed the range, so the slider clamps at bottom.
  for (int i = 0; i < 50; ++i) tapIn(language, inside, 4);
  EXPECT_FLOAT_EQ(DropDownTestAccess::slider(*language)->getPositionY(), bottom);
  EXPECT_FLOAT_EQ(DropDownTestAccess::sliderTop(*language), bottom);
  // At the bottom the last rows are in the band and enabled, the first are not.
  EXPECT_FALSE(DropDownTestAccess::itemButtons(*language).front()->isEnabled());
  EXPECT_TRUE(DropDownTestAccess::itemButtons(*language).back()->isEnabled());
}

TEST_F(OptionsTest, DraggingTheSliderMovesItWithinItsLimits) {
  OptionDialog* s = start();
  DropDown* language = s->languageDropDown();
  language->toggle(nullptr);
  CCSprite* slider = DropDownTestAccess::slider(*language);
  ASSERT_NE(slider, nullptr);
  // The slider's grab area is centred on header width / 2 - 30 = 370.
  const CCPoint grab = language->convertToWorldSpace(CCPoint(370, -100));
  const CCPoint to = language->convertToWorldSpace(CCPoint(370, -300));
  // Window height for the y flip, as windowPoint does for points in the container.
  const float h = director->getWinSize().height;
  app().button(0, 1, int32_t(grab.x), int32_t(h - grab.y));
  app().motion(int32_t(to.x), int32_t(h - to.y));
  app().button(0, 0, int32_t(to.x), int32_t(h - to.y));
  // After a 200-unit drag in the list's space the slider lands at -270 within 2.5, and sliderTop
  // keeps that position truncated.
  EXPECT_NEAR(slider->getPositionY(), -270, 2.5);
  EXPECT_FLOAT_EQ(DropDownTestAccess::sliderTop(*language), std::trunc(slider->getPositionY()));
}

}  // namespace
