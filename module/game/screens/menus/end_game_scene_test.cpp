// The end-of-run screen on the screens' kit over a catalogue of three
// locations and a recording Steam extension: stars, rewards and records,
// the value labels, the star animation, the achievements of the run, and
// where restart, back and continue lead. Whatever the player presses
// during the animation, the run's gains are already in the file.
#include "module/game/screens/menus/end_game_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_steam.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/menus/select_track_scene.h"
#include "module/game/screens/menus/track_loader.h"
#include "module/game/screens/menus/tricks_window.h"
#include "module/game/screens/selection_memory.h"
#include "module/game/screens/test/end_game_fixture.h"
#include "module/game/screens/test/end_game_scene_access.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/run_end_kit.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/tricks_window_access.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/main_game_access.h"
#include "module/game/world/arbiter/main_game.h"

using namespace scene2d;

namespace {

using Names = std::vector<std::string>;

// A finished run of the kit's tracks (stars for completion, all bonuses,
// all tricks) that earns `stars`, in 1:00:00 with 500 points.
RunResult runOf(int32_t stars) {
  RunResult r;
  // Stars are never set here; the screen derives them. Traced: 1 gives a completed run with 4 of 5
  // bonuses and 1 of 2 tricks, 2 adds the fifth bonus, 3 adds the second trick, and 0 is the same
  // as 1 but not completed, so it earns nothing.
  r.completed = stars > 0 ? 1 : 0;
  // Minutes and timeMs describe the same minute two ways; seconds and hundredths stay unset, which
  // the label test reads as "01:00:00 ".
  r.minutes = 1;
  r.timeMs = 60000;
  r.points = 500;
  r.pointsTotal = 900;
  r.bonusesTotal = 5;
  r.bonusesTaken = stars >= 2 ? 5 : 4;
  r.tricksTotal = 2;
  r.tricksDone = stars >= 3 ? 2 : 1;
  return r;
}

class EndGameTest : public EndGameScreenTest {
 protected:
  // Past the blinks, the three stars and their lights and labels.
  void finishAnimation() { frames(240); }
  // As on a machine where none was ever reached.
  void forgetAchievements() {
    // Lets the player-file writer go idle before the achievements and their save files are
    // removed, so the next screen starts as if none had ever been reached.
    PlayerFileWriter::instance()->waitIdle();
    Achievements::destroy();
    // rfind at position 0 is a prefix test, so every fake-host file under that save name goes.
    // Using erase's return value keeps the loop's iterator valid.
    for (auto it = host().files.begin(); it != host().files.end();)
      it = it->first.rfind("./Saves/ach.sou", 0) == 0 ? host().files.erase(it) : std::next(it);
    // Clears the Steam reports so that reported() counts only what the next screen sends.
    reports().clear();
  }
  static Names& reports() { return qkfake::steam().reports; }
  // Counts every occurrence, so a report sent twice shows up as 2 rather than passing as a single
  // report.
  static int reported(const std::string& name) { return int(std::count(reports().begin(), reports().end(), name)); }
  // Reward labels are the front layer's labels whose text begins with '+', such as "+20 ". They
  // are collected in tree order, which the cases compare against the per-star order.
  static Names rewardLabels(EndGameScene* screen) {
    Names texts;
    for (CCLabelTTF* label : screenkit::all<CCLabelTTF>(EndGameSceneTestAccess::frontLayer(*screen)))
      if (label->getString()[0] == '+') texts.push_back(label->getString());
    return texts;
  }
  // A star counts as lit when it shows the full-star frame. The answer is false if that frame is
  // not in the cache at all.
  static bool lit(EndGameScene* screen, int32_t i) {
    CCSpriteFrame* full = CCSpriteFrameCache::shared()->frameByName("end_game_star_full_2048.png");
    return full && EndGameSceneTestAccess::star(*screen, i)->isFrameDisplayed(full);
  }
  // The colour is turned into ints so that EXPECT_EQ can compare it with kBlue and kGold and print
  // readable values on failure.
  static std::vector<int> rgb(CCLabelTTF* label) {
    const ccColor3B c = label->getColor();
    return {c.r, c.g, c.b};
  }
};

// The plain colour of values and captions; kGold marks a beaten record.
const std::vector<int> kBlue{180, 217, 240};
const std::vector<int> kGold{244, 224, 146};

// Stored stars become the larger of the previous and the run's stars, and rating grows by the new
// stars only. The labels show coins of 10, 20 and 40 for the first, second and third star, so "1
// then 3" pays 20 + 40 = 60 and a first finish with 3 pays 70. Only a run that newly reaches 3
// stars flips showRating.
TEST_F(EndGameTest, StarsRatingRewardsAndShowRatingFollowWhatTheRunAddsToTheRecord) {
  const struct {
    const char* what;
    int32_t previous, run;
    int32_t stored, rating, coins;
    Names labels;
    bool toggles;
  } cases[] = {
      {"1 then 3", 1, 3, 3, 2, 60, {"+20 ", "+40 "}, true},
      {"3 then 2", 3, 2, 3, 0, 0, {}, false},
      {"0 then 0", 0, 0, 0, 0, 0, {}, false},
      {"a first finish with 3", 0, 3, 3, 3, 70, {"+10 ", "+20 ", "+40 "}, true},
      {"0 then 2", 0, 2, 2, 2, 30, {"+10 ", "+20 "}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts showRating from false so that the flip is visible against a known state.
    user().showRating = false;
    user().storeStars("DOWNTOWN_STORY_01", c.previous);
    const int32_t rating = user().getRating(), coins = user().getCoins();
    EndGameScene* screen = show("DOWNTOWN_STORY_01", runOf(c.run));
    EXPECT_EQ(EndGameSceneTestAccess::result(*screen).stars, c.run);
    EXPECT_EQ(EndGameSceneTestAccess::newStars(*screen), c.stored - c.previous);
    // In the file before any animation has run.
    const std::unique_ptr<UserRecord> file = screenkit::savedRecord();
    EXPECT_EQ(file->getStars("DOWNTOWN_STORY_01"), c.stored);
    EXPECT_EQ(file->getRating() - rating, c.rating);
    EXPECT_EQ(file->getCoins() - coins, c.coins);
    EXPECT_EQ(file->showRating, c.toggles);
    // After the animation the stars light for all of the run's stars, old ones included ("3 then
    // 2" lights two), but reward labels appear only for stars new to the record.
    finishAnimation();
    EXPECT_EQ(rewardLabels(screen), c.labels);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(lit(screen, i), i < c.run) << "star " << i;
    // Running the animation leaves the coin total unchanged from the build-time credit, so the
    // reward is paid exactly once.
    EXPECT_EQ(user().getCoins() - coins, c.coins) << "credited once";
    EXPECT_EQ(InfoPlateTestAccess::lastShownCoins(), user().getCoins());
  }
}

// The reverse direction of the flip: showRating starts true, and a run that newly reaches 3 stars
// sets it false.
TEST_F(EndGameTest, ThreeStarsOnAnotherRunToggleShowRatingBack) {
  user().showRating = true;
  show("DOWNTOWN_STORY_01", runOf(3));
  EXPECT_FALSE(user().showRating);
}

// The run always scores 500 points in 01:00:00. A record falls only when the run is strictly
// better, and a zero record always falls: an equal time or equal points keep the old record,
// 01:00:01 loses to the run and 499 loses to 500. Only the case with no time on record hides both
// best lines; missing points alone just read "--- ".
TEST_F(EndGameTest, RecordsAreStrictAndAFirstFinishHidesTheBestValues) {
  const struct {
    const char* what;
    int32_t points;
    RecordTime time;
    bool newTime, newPoints;
    const char *bestTime, *bestPoints;
    bool bestShown;
  } cases[] = {
      {"a first finish", 0, {0, 0, 0}, true, true, "--:--:-- ", "--- ", false},
      {"equal to both records", 500, {1, 0, 0}, false, false, "01:00:00 ", "500 ", true},
      {"better than both", 499, {1, 0, 1}, true, true, "01:00:01 ", "499 ", true},
      {"slower, fewer points", 501, {0, 59, 99}, false, false, "00:59:99 ", "501 ", true},
      {"a time but no points", 0, {2, 3, 4}, true, true, "02:03:04 ", "--- ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    user().setPoints("DOWNTOWN_STORY_02", c.points);
    user().setTime("DOWNTOWN_STORY_02", c.time.minutes, c.time.seconds, c.time.hundredths);
    EndGameScene* screen = show("DOWNTOWN_STORY_02", runOf(1));
    EXPECT_EQ(EndGameSceneTestAccess::timeValue(*screen)->getString(), std::string("01:00:00 "));
    // A new record turns the run's value gold and its best line blue; otherwise the value stays
    // blue and the best line turns gold.
    EXPECT_EQ(rgb(EndGameSceneTestAccess::timeValue(*screen)), c.newTime ? kGold : kBlue);
    EXPECT_EQ(rgb(EndGameSceneTestAccess::scoreValue(*screen)), c.newPoints ? kGold : kBlue);
    EXPECT_EQ(EndGameSceneTestAccess::bestTime(*screen)->getString(), std::string(c.bestTime));
    EXPECT_EQ(EndGameSceneTestAccess::bestScore(*screen)->getString(), std::string(c.bestPoints));
    EXPECT_EQ(rgb(EndGameSceneTestAccess::bestTime(*screen)), c.newTime ? kBlue : kGold);
    EXPECT_EQ(rgb(EndGameSceneTestAccess::bestScore(*screen)), c.newPoints ? kBlue : kGold);
    EXPECT_EQ(EndGameSceneTestAccess::bestTime(*screen)->isVisible(), c.bestShown);
    EXPECT_EQ(EndGameSceneTestAccess::bestScore(*screen)->isVisible(), c.bestShown);
    const std::unique_ptr<UserRecord> file = screenkit::savedRecord();
    // The file keeps the old record unless the run beat it, checked separately for points and for
    // time.
    EXPECT_EQ(file->getPoints("DOWNTOWN_STORY_02"), c.newPoints ? 500 : c.points);
    EXPECT_EQ(file->getTime("DOWNTOWN_STORY_02"), (c.newTime ? RecordTime{1, 0, 0} : c.time));
  }
}

// Each text ends with a space because addLabel appends one. Times use two digits per field, so
// 12:03:07. The title is the catalogue's name for the track.
TEST_F(EndGameTest, TheRowsShowTheRunWithTwoDigitTimes) {
  RunResult r = runOf(2);
  r.minutes = 12;
  r.seconds = 3;
  r.hundredths = 7;
  r.points = 1234;
  EndGameScene* screen = show("DOWNTOWN_STORY_01", r);
  EXPECT_EQ(EndGameSceneTestAccess::titleLabel(*screen)->getString(), std::string("First steps "));
  EXPECT_EQ(EndGameSceneTestAccess::timeValue(*screen)->getString(), std::string("12:03:07 "));
  EXPECT_EQ(EndGameSceneTestAccess::bonusesValue(*screen)->getString(), std::string("5/5 "));
  EXPECT_EQ(EndGameSceneTestAccess::tricksValue(*screen)->getString(), std::string("1/2 "));
  EXPECT_EQ(EndGameSceneTestAccess::scoreValue(*screen)->getString(), std::string("1234 "));
  EXPECT_EQ(rgb(EndGameSceneTestAccess::bonusesValue(*screen)), kBlue);
  for (const char* text : {"Time ", "Bonuses ", "Points ", "Tricks "})
    EXPECT_EQ(rgb(screenkit::labelWith(screen, text)), kBlue) << text;
  // With the default 1024 x 768 window the centre is (512, 384), and each value sits at the centre
  // plus its layout offset: 512 + 806 for points.
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::scoreValue(*screen)->getPositionX(), 512 + 806);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::tricksValue(*screen)->getPositionX(), 512 + 810);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::bonusesValue(*screen)->getPositionY(), 384 - 16);
  // The memory in use, in megabytes with two decimals.
  const auto megabytes = [](const std::string& line) {
    const size_t point = line.find('.');
    return point != std::string::npos && point > 0 && line.size() == point + 3 &&
           line.find_first_not_of("0123456789.") == std::string::npos;
  };
  const Names lines = gameLogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), megabytes));
}

// Keys work from the moment the scene has entered, while all three buttons wait until the stars
// have played.
TEST_F(EndGameTest, TheValuesBlinkTwiceAndTheControlsWaitForTheStars) {
  EndGameScene* screen = show("DOWNTOWN_STORY_01", runOf(3));
  EXPECT_TRUE(screen->isKeypadEnabled()) << "keys as soon as the scene has entered";
  for (CCMenuItem* item : {EndGameSceneTestAccess::restartItem(*screen), EndGameSceneTestAccess::backItem(*screen),
                           EndGameSceneTestAccess::continueItem(*screen)})
    EXPECT_FALSE(item->isEnabled());
  std::vector<bool> shown;
  // Eighty frames cover both blinks. The time, points and tricks values hide and show together, so
  // the recorded changes read shown, hidden, shown, hidden, shown.
  for (int i = 0; i < 80; ++i) {
    frame();
    const bool visible = EndGameSceneTestAccess::timeValue(*screen)->isVisible();
    EXPECT_EQ(EndGameSceneTestAccess::scoreValue(*screen)->isVisible(), visible);
    EXPECT_EQ(EndGameSceneTestAccess::tricksValue(*screen)->isVisible(), visible);
    if (shown.empty() || shown.back() != visible) shown.push_back(visible);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_FALSE(EndGameSceneTestAccess::restartItem(*screen)->isEnabled()) << "the stars are still coming";
  finishAnimation();
  for (CCMenuItem* item : {EndGameSceneTestAccess::restartItem(*screen), EndGameSceneTestAccess::backItem(*screen),
                           EndGameSceneTestAccess::continueItem(*screen)})
    EXPECT_TRUE(item->isEnabled());
  // An unfinished run cannot continue.
  screen = show("DOWNTOWN_STORY_01", runOf(0));
  finishAnimation();
  EXPECT_TRUE(EndGameSceneTestAccess::restartItem(*screen)->isEnabled());
  EXPECT_FALSE(EndGameSceneTestAccess::continueItem(*screen)->isEnabled());
}

struct WindowCase {
  int32_t width, height;
  float restartX, restartLabelX;
  // The horizontal correction of the back layer's stretch, k / sx.
  float narrowing;
};

// Lets each parameter set choose the window size that the fixture's screen is built for.
class EndGameLayoutTest : public EndGameTest, public testing::WithParamInterface<WindowCase> {
 protected:
  int32_t windowWidth() const override { return GetParam().width; }
  int32_t windowHeight() const override { return GetParam().height; }
};

// sx and k are the window's scale against the 2048 x 1536 design. The back layer takes both, and
// the front layer takes the smaller. Narrowing is k / sx only when the window is wider than the
// design, otherwise 1: at 1280 x 720, sx = 0.625 and k = 0.46875, so narrowing is 0.75, while at
// 1024 x 1024 it stays 1.
TEST_P(EndGameLayoutTest, ButtonsSitAcrossTheBottomAndAWideWindowKeepsTheirWidth) {
  const WindowCase& c = GetParam();
  EndGameScene* screen = show("DOWNTOWN_STORY_01", runOf(1));
  const float cx = float(c.width) / 2, cy = float(c.height) / 2;
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::restartItem(*screen)->getPositionX(), cx + c.restartX);
  EXPECT_FLOAT_EQ(screenkit::labelWith(screen, "Restart ")->getPositionX(), cx + c.restartLabelX);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::backItem(*screen)->getPositionX(), cx - 793);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::continueItem(*screen)->getPositionX(), cx + 793);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::backItem(*screen)->getPositionY(), cy - 612);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(EndGameSceneTestAccess::star(*screen, i)->getPositionY(), cy - 270);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::star(*screen, 0)->getPositionX(), cx - 178);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::timeValue(*screen)->getScaleX(), c.narrowing);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::timeValue(*screen)->getScaleY(), 1);
  EXPECT_FLOAT_EQ(screenkit::labelWith(screen, "Restart ")->getScaleX(), c.narrowing);
  EXPECT_FLOAT_EQ(
      static_cast<MenuItemSpriteAnimated*>(EndGameSceneTestAccess::backItem(*screen))->getNormalImage()->getScaleX(),
      c.narrowing);
  const float sx = float(c.width) / 2048, k = float(c.height) / 1536;
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::backLayer(*screen)->getScaleX(), sx);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::backLayer(*screen)->getScaleY(), k);
  EXPECT_FLOAT_EQ(EndGameSceneTestAccess::frontLayer(*screen)->getScale(), std::min(sx, k));
}

// Only the 1136 x 640 case expects the moved restart pair, at 350 and 250.
INSTANTIATE_TEST_SUITE_P(Windows, EndGameLayoutTest,
                         testing::Values(WindowCase{1024, 768, 260, 160, 1},
                                         WindowCase{1136, 640, 350, 250, (640.0f / 1536) / (1136.0f / 2048)},
                                         WindowCase{1280, 720, 260, 160, (720.0f / 1536) / (1280.0f / 2048)},
                                         WindowCase{1024, 1024, 260, 160, 1}));

// Flash follows the time alone: 45000 ms or less gives it, and 45001 does not. Lazy needs no bonus
// and no trick taken. Both are reported while the screen is built and are not repeated when the
// animation ends.
TEST_F(EndGameTest, FlashAndLazyComeWithTheRunItself) {
  const struct {
    const char* what;
    int32_t timeMs, bonuses, tricks;
    bool flash, lazy;
  } cases[] = {
      {"45000 ms, nothing taken", 45000, 0, 0, true, true},
      {"45001 ms", 45001, 0, 0, false, true},
      {"a bonus taken", 30000, 1, 0, true, false},
      {"a trick done", 60000, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forgetAchievements();
    RunResult r = runOf(1);
    r.timeMs = c.timeMs;
    r.bonusesTaken = c.bonuses;
    r.tricksDone = c.tricks;
    show("DOWNTOWN_STORY_01", r);
    EXPECT_EQ(reported("Flash"), c.flash ? 1 : 0);
    EXPECT_EQ(reported("Lazy"), c.lazy ? 1 : 0);
    finishAnimation();
    EXPECT_EQ(reported("Flash"), c.flash ? 1 : 0) << "not again at the animation's end";
  }
}

// The mended loss: keys are live during the star animation, and leaving
// then must not cost the run's coins or achievements.
TEST_F(EndGameTest, LeavingDuringTheAnimationKeepsEverythingTheRunEarned) {
  // R restarts, Enter continues and Esc goes back, and each is pressed before any frame has run.
  for (int32_t code : {qvoKeyR, qvoKeyEnter, qvoKeyEsc}) {
    SCOPED_TRACE(code);
    forgetAchievements();
    // These resets put the record back to nothing stored, so that every reward of the run counts
    // as new.
    user().storeStars("DOWNTOWN_STORY_01", 0);
    user().addRating(-user().getRating());
    user().setPoints("DOWNTOWN_STORY_01", 0);
    user().setTime("DOWNTOWN_STORY_01", 0, 0, 0);
    const int32_t rating = user().getRating(), coins = user().getCoins();
    // 3 stars on a track without bonuses and tricks, in 44 s: every hook.
    RunResult r = runOf(3);
    // With no bonuses and no tricks on the track, a 44 s run with 3 stars triggers STARS_3, Lazy
    // and Flash at once.
    r.bonusesTotal = r.bonusesTaken = r.tricksTotal = r.tricksDone = 0;
    r.timeMs = 44000;
    r.minutes = 0;
    r.seconds = 44;
    // Counts the record saves made before the screen is shown, so that the build can be held to
    // exactly one save.
    const size_t saves = screenkit::recordSaves();
    ASSERT_TRUE(show("DOWNTOWN_STORY_01", r)->isKeypadEnabled());
    EXPECT_EQ(screenkit::recordSaves() - saves, 1u) << "one save for all of it";
    key(code);
    // Three hundred frames are enough for any fade to finish and the screen to be gone.
    frames(300);
    EXPECT_EQ(screen<EndGameScene>(), nullptr) << "the screen was left";
    const std::unique_ptr<UserRecord> file = screenkit::savedRecord();
    EXPECT_EQ(file->getStars("DOWNTOWN_STORY_01"), 3);
    EXPECT_EQ(file->getRating() - rating, 3);
    EXPECT_EQ(file->getCoins() - coins, 70);
    EXPECT_EQ(file->getPoints("DOWNTOWN_STORY_01"), 500);
    EXPECT_EQ(file->getTime("DOWNTOWN_STORY_01"), (RecordTime{0, 44, 0}));
    EXPECT_EQ(reported("STARS_3"), 1);
    EXPECT_EQ(reported("Lazy"), 1);
    EXPECT_EQ(reported("Flash"), 1);
    // Lets any remaining transition finish before the next key's case builds a new screen.
    settle();
  }
}

TEST_F(EndGameTest, AFinishedAnimationCreditsNothingTwice) {
  const int32_t coins = user().getCoins();
  EndGameScene* screen = show("DOWNTOWN_STORY_01", runOf(3));
  // The reward is marked paid and its 70 coins (10 + 20 + 40) are known straight after the build;
  // the extra 120 frames after the animation add nothing.
  EXPECT_TRUE(EndGameSceneTestAccess::isRewardPaid(*screen));
  EXPECT_EQ(EndGameSceneTestAccess::rewardCoins(*screen), 70);
  finishAnimation();
  frames(120);
  EXPECT_EQ(user().getCoins() - coins, 70);
  EXPECT_EQ(screenkit::savedRecord()->getCoins() - coins, 70);
  EXPECT_EQ(reported("STARS_3"), 1);
}

// Restart works while the stars are still animating. It clears the game's ended and finished
// flags, plays one click and swaps in the loader at once, with no fade.
TEST_F(EndGameTest, RStartsTheTrackAgainEvenDuringTheAnimation) {
  show("DOWNTOWN_STORY_01", runOf(2));
  MainGameTestAccess::setEnded(*MainGame::instance(), true);
  MainGameTestAccess::setFinished(*MainGame::instance(), true);
  const int before = clicks();
  key(qvoKeyR);
  EXPECT_EQ(loadersAhead(), Names{"0 0"});
  EXPECT_FALSE(MainGame::instance()->isEnded());
  EXPECT_FALSE(MainGame::instance()->isFinished());
  EXPECT_EQ(clicks() - before, 1);
  frame();
  EXPECT_FALSE(transitioning()) << "no fade";
}

// Esc goes through the back item, so exactly one click is heard; the music then stops and a fade
// begins.
TEST_F(EndGameTest, BackStopsTheMusicAndFadesToTheTrackSelection) {
  show("DOWNTOWN_STORY_01", runOf(2));
  finishAnimation();
  int before = clicks();
  key(qvoKeyEsc);
  EXPECT_EQ(clicks() - before, 1) << "the back key passes the back item";
  EXPECT_EQ(loadersAhead(), Names{"1 2"});
  EXPECT_EQ(qkfake::audioPlayer().calls.back(), "stop");
  frame();
  EXPECT_TRUE(transitioning());
  settle();
}

// Only DOWNTOWN_STORY_01 continues to the tricks window, with its two tricks, and not to a loader.
// Continuing from the first bonus track starts the next one, switches the remembered tab to bonus
// and leaves the music alone. The game's ended flag is cleared only in these two cases.
TEST_F(EndGameTest, ContinueLeadsToTheNextTrackOrOnward) {
  const struct {
    const char* track;
    const char* loader;  // "" for the tricks window
    const char* current;  // the current track afterwards
    int32_t location;     // the remembered location afterwards
    const char *story, *bonus;
    bool bonusTab, reset;
  } cases[] = {
      {"DOWNTOWN_STORY_01", "", "DOWNTOWN_STORY_02", -1, "DOWNTOWN_STORY_02", "remembered bonus", false, true},
      {"DOWNTOWN_BONUS_01", "1 0", "DOWNTOWN_BONUS_02", -1, "remembered story", "DOWNTOWN_BONUS_02", true, true},
      {"DOWNTOWN_STORY_02", "1 2", "DOWNTOWN_STORY_02", -1, "remembered story", "remembered bonus", false, false},
      {"DOWNTOWN_STORY_03", "1 1", "DOWNTOWN_STORY_03", 1, "remembered story", "remembered bonus", false, false},
      {"HARBOUR_STORY_01", "1 1", "HARBOUR_STORY_01", 2, "remembered story", "remembered bonus", false, false},
      {"TECHPARK_STORY_01", "1 2", "TECHPARK_STORY_01", -1, "remembered story", "remembered bonus", false, false},
      {"NOWHERE", "1 2", "NOWHERE", -1, "remembered story", "remembered bonus", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    // A fresh selection memory for each case, with placeholder names, so a test can see which
    // remembered side the continue changed.
    SelectionMemory::destroyAll();
    SelectionMemory* memory = SelectionMemory::instance();
    memory->setTrackSelection(0, "remembered story", "remembered bonus", false);
    show(c.track, runOf(2));
    finishAnimation();
    MainGameTestAccess::setEnded(*MainGame::instance(), true);
    // The audio calls are counted before Enter so that any music change the continue makes can be
    // detected.
    const size_t musicCalls = qkfake::audioPlayer().calls.size();
    key(qvoKeyEnter);
    const bool musicTouched = qkfake::audioPlayer().calls.size() > musicCalls;
    frame();
    EXPECT_TRUE(transitioning()) << "a fade";
    // The loader as the fade brings it in: a run's loader goes on to the
    // run as soon as the fade has handed over.
    if (*c.loader) {
      EXPECT_EQ(loadersAhead(), Names{c.loader});
    }
    settle();
    if (!*c.loader) {
      EXPECT_TRUE(loadersAhead().empty());
      TricksWindow* window = screen<TricksWindow>();
      ASSERT_NE(window, nullptr);
      EXPECT_FALSE(TricksWindowTestAccess::isFromSelection(*window));
      EXPECT_EQ(TricksWindowTestAccess::trickNames(*window), (Names{"FLIP", "ROLL"}));
    }
    EXPECT_EQ(GameSettings::instance()->getTrackName(), c.current);
    EXPECT_EQ(memory->currentLocation, c.location);
    if (std::string(c.track) != "NOWHERE" && std::string(c.track).rfind("DOWNTOWN", 0) == 0) {
      EXPECT_EQ(memory->getTrackSelection(0), (std::pair<std::string, std::string>{c.story, c.bonus}));
      EXPECT_EQ(memory->getModeFlag(0), c.bonusTab);
    }
    // The game's ended flag is cleared only when continuing moves on to another track.
    EXPECT_EQ(MainGame::instance()->isEnded(), !c.reset);
    const bool stopped = std::string(c.loader) != "1 0";
    EXPECT_EQ(musicTouched, stopped) << "the music stops unless the run starts";
  }
}

// With no catalogue entry the track stays null and the run is reduced to 0 stars, so no star
// lights, no reward shows and nothing is stored; restart still ends up enabled.
TEST_F(EndGameTest, ATrackTheCatalogueLacksEarnsNothingAndDoesNotCrash) {
  const int32_t coins = user().getCoins(), rating = user().getRating();
  EndGameScene* screen = show("NOWHERE", runOf(3));
  EXPECT_EQ(EndGameSceneTestAccess::track(*screen), nullptr);
  EXPECT_EQ(EndGameSceneTestAccess::result(*screen).stars, 0);
  finishAnimation();
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(lit(screen, i));
  EXPECT_TRUE(rewardLabels(screen).empty());
  EXPECT_EQ(user().getCoins(), coins);
  EXPECT_EQ(user().getRating(), rating);
  EXPECT_EQ(user().getStars("NOWHERE"), 0);
  EXPECT_TRUE(EndGameSceneTestAccess::restartItem(*screen)->isEnabled());
}

}  // namespace
