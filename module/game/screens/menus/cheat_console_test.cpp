// The developer console through a fake text-input extension: the finger
// sequence, each code word's command, the settings that hold the words.
#include "module/game/screens/menus/cheat_console.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/game/screens/test/cheat_console_access.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/test/user_record_access.h"

namespace {

// The ten finger counts of the sequence.
const std::vector<int32_t> kSequence = {2, 3, 2, 3, 4, 2, 3, 2, 3, 4};

// Two locations: CITY (two story tracks, one bonus) then PARK (one track).
const char kList[] = R"(<LocationList><Locations>
  <Location Name="CITY"><Groups>
    <G Name="STORY"><T Name="C1"/><T Name="C2"/></G>
    <G Name="BONUS"><T Name="CB"/></G>
  </Groups></Location>
  <Location Name="PARK"><Groups><G Name="STORY"><T Name="P1"/></G></Groups></Location>
</Locations></LocationList>)";

// The sample configuration's words.
const std::pair<const char*, const char*> kWords[] = {
    {"CheatStars", "Ruzmopex1|Ruzmopex2|Ruzmopex3"},
    {"CheatStarsReplace", "Ruzmopex1r|Ruzmopex2r|Ruzmopex3r"},
    {"CheatTrack", "Qobnivu0|Qobnivu1|Qobnivu2|Qobnivu3"},
    {"CheatClear", "Brunzeth"},
    {"CheatCoins", "Trosk"},
    {"CheatGadgets", "Vantrel"},
    {"CheatLabels", "Huzlo"},
    {"CheatBots", "Kerfa"},
    {"CheatLocation", "Pim1|Pim2"},
    {"CheatLocationBonus", "Pim1b|Pim2b"},
};

// Each text-input call is recorded with its flags, so tests check both the question and the input
// kind: 4 for a code word, 8 for a number.
struct Prompt {
  std::string text;
  int32_t flags;
  bool operator==(const Prompt&) const = default;
};
std::vector<Prompt> g_prompts;
// g_last keeps the returned text alive, so the pointer handed back stays valid after the answer
// leaves the queue.
std::deque<std::string> g_answers;  // "<none>" answers nothing (cancelled)
std::string g_last;

// This fake stands in for the extension's read entry. An empty queue answers null, just like a
// cancelled prompt.
const char* readString(const char* prompt, int32_t flags) {
  g_prompts.push_back({prompt, flags});
  if (g_answers.empty()) return nullptr;
  g_last = g_answers.front();
  g_answers.pop_front();
  return g_last == "<none>" ? nullptr : g_last.c_str();
}

class CheatConsoleTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The console is a process-wide single instance, so its position and switches are cleared
    // before every test.
    CheatConsoleTestAccess::reset();
    g_prompts.clear();
    g_answers.clear();
    // The catalogue reads its locations from this file, which gives CITY index 0 and PARK index 1
    // for the location commands.
    host().files["List_payed.xml"].bytes = kList;
    for (const auto& [setting, words] : kWords) host().setSetting("MySettings", setting, words);
    // readString is the extension's first function; the other three entries are left null.
    host().registerExtension("qvoOSReadString", {reinterpret_cast<void*>(readString), nullptr, nullptr, nullptr});
  }
  void TearDown() override {
    CheatConsoleTestAccess::reset();
    // The catalogue is destroyed so the next test reads the location file again.
    GameCatalogue::destroy();
    PlayerTest::TearDown();
  }

  static CheatConsole* console() { return CheatConsole::instance(); }
  static void feed(const std::vector<int32_t>& counts) {
    for (int32_t count : counts) console()->feedTouchCount(count);
  }
  // The whole sequence, answered with the code word and the follow-ups.
  static void type(std::vector<std::string> answers) {
    g_answers.assign(answers.begin(), answers.end());
    // The answers must be queued before the touches, because the prompt and every follow-up
    // question happen inside the tenth feedTouchCount call.
    feed(kSequence);
  }
  static std::vector<int32_t> stars(const std::vector<const char*>& tracks) {
    std::vector<int32_t> found;
    for (const char* track : tracks) found.push_back(user().getStars(track));
    return found;
  }
};

TEST_F(CheatConsoleTest, TheSequenceOpensThePromptOnceAndStartsOver) {
  UserRecord::current();
  struct Case {
    const char* name;
    std::function<void()> touches;
    size_t prompts;
  };
  const Case cases[] = {
      {"the ten steps, then the first again",
       [] {
         feed(kSequence);
         feed({2});
         // A full sequence followed by one more 2 leaves position 1. This shows that the sequence
         // restarted after the tenth step.
         EXPECT_EQ(CheatConsoleTestAccess::position(*console()), 1);
       },
       1},
      {"a wrong count at step 7 goes back to step 1",
       [] {
         // Step 7 expects 3 but gets 2, so the sequence goes back to step 0. The 2 is not counted
         // as step 1, so 3,2,3,4 cannot complete it.
         feed({2, 3, 2, 3, 4, 2, 2});
         feed({3, 2, 3, 4});
       },
       0},
      {"the wrong count is not tried as a first step",
       [] {
         // The eighth touch, 3, breaks the sequence. The nine counts that follow are one short of
         // a full sequence.
         feed({2, 3, 2, 3, 4, 2, 3, 3});
         feed({3, 2, 3, 4, 2, 3, 2, 3, 4});
       },
       0},
      {"a one-finger ending between two steps", [] {
         feed({2, 3, 2});
         // The reset after three steps throws them away, so the remaining seven counts cannot
         // reach ten.
         console()->resetFirstSequence();
         feed({3, 4, 2, 3, 2, 3, 4});
       },
       0},
      {"after a reset the whole sequence again", [] {
         feed({2, 3});
         console()->resetFirstSequence();
         feed(kSequence);
       },
       1},
      {"twice in a row", [] { feed(kSequence), feed(kSequence); }, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from step 0 with an empty prompt log. No answers are queued, so each prompt
    // reads as cancelled.
    CheatConsoleTestAccess::reset();
    g_prompts.clear();
    c.touches();
    EXPECT_EQ(g_prompts.size(), c.prompts) << c.name;
    // Every prompt the sequence opens is the code-word question with flag 4.
    for (const Prompt& prompt : g_prompts) EXPECT_EQ(prompt, (Prompt{"Enter chit code", 4})) << c.name;
  }
}

TEST_F(CheatConsoleTest, WithoutTheTextInputTheSequenceEndsSilently) {
  // Removing the extension makes the probe fail. No prompt appears, yet position_ still returns to
  // 0.
  host().extensions.clear();
  QkExtResetAll();
  feed(kSequence);
  EXPECT_TRUE(g_prompts.empty());
  EXPECT_EQ(CheatConsoleTestAccess::position(*console()), 0);
}

TEST_F(CheatConsoleTest, EachCodeWordRunsItsCommand) {
  struct Case {
    std::vector<std::string> answers;
    std::vector<Prompt> followUps;
    std::vector<int32_t> stars;  // C1, C2, CB, P1
    int32_t coins;
    int32_t rating;
    int switches;  // 1 unlimited gadgets, 2 diagnostic labels, 4 bots disabled
  };
  // Each row starts from 1000 coins, C2 at one star and rating 1. Ruzmopex2 sets 2 stars where
  // fewer were held: C1 +2, CB +2, P1 +2, and C2 stays 1, so the rating is 7. Ruzmopex3r:
  // 1+3+2+3+3 = 12. Pim1 with 0: C1 0→3 and C2 1→3 give 1+3+2 = 6. Pim2b with 0 touches only the
  // bonus track CB, which gives 4.
  const Case cases[] = {
      {{"Ruzmopex2"}, {}, {2, 1, 2, 2}, 1000, 7, 0},
      {{"Ruzmopex3r"}, {}, {3, 3, 3, 3}, 1000, 12, 0},
      {{"Ruzmopex1r"}, {}, {1, 1, 1, 1}, 1000, 4, 0},
      {{"Qobnivu2", "7"}, {{"Enter track ID", 8}}, {0, 1, 0, 0}, 1000, 1, 0},
      {{"Trosk", "-500"}, {{"How money?", 8}}, {0, 1, 0, 0}, 500, 1, 0},
      {{"Trosk", "250 coins"}, {{"How money?", 8}}, {0, 1, 0, 0}, 1250, 1, 0},
      {{"Trosk", "lots"}, {{"How money?", 8}}, {0, 1, 0, 0}, 1000, 1, 0},
      {{"Vantrel"}, {}, {0, 1, 0, 0}, 1000, 1, 1},
      {{"Huzlo"}, {}, {0, 1, 0, 0}, 1000, 1, 2},
      {{"Kerfa"}, {}, {0, 1, 0, 0}, 1000, 1, 4},
      {{"Pim1", "0"}, {{"Enter location ID (0-2)", 8}}, {3, 3, 0, 0}, 1000, 6, 0},
      {{"Pim2b", "0"}, {{"Enter location ID (0-2)", 8}}, {0, 1, 3, 0}, 1000, 4, 0},
      {{"Pim1", "1"}, {{"Enter location ID (0-2)", 8}}, {0, 1, 0, 3}, 1000, 4, 0},
      {{"Pim1", "5"}, {{"Enter location ID (0-2)", 8}}, {0, 1, 0, 0}, 1000, 1, 0},
      {{"Pim1", "-1"}, {{"Enter location ID (0-2)", 8}}, {0, 1, 0, 0}, 1000, 1, 0},
      {{"ruzmopex1"}, {}, {0, 1, 0, 0}, 1000, 1, 0},
      {{""}, {}, {0, 1, 0, 0}, 1000, 1, 0},
      {{"<none>"}, {}, {0, 1, 0, 0}, 1000, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string name = c.answers[0] + (c.answers.size() > 1 ? " " + c.answers[1] : "");
    CheatConsoleTestAccess::reset();
    const std::string path = UserRecordTestAccess::getPath(user());
    restart();
    deleteFileAndCopies(path);
    // Adding the difference sets the total to exactly 1000, whatever an earlier row left.
    user().addCoins(1000 - user().getCoins());
    user().storeStars("C2", 1);
    user().addRating(1 - user().getRating());
    g_prompts.clear();
    type(c.answers);
    // The code-word prompt always comes first, followed by the number prompts of the command, in
    // order.
    std::vector<Prompt> prompts = {{"Enter chit code", 4}};
    prompts.insert(prompts.end(), c.followUps.begin(), c.followUps.end());
    EXPECT_EQ(g_prompts, prompts) << name;
    EXPECT_EQ(stars({"C1", "C2", "CB", "P1"}), c.stars) << name;
    EXPECT_EQ(user().getCoins(), c.coins) << name;
    EXPECT_EQ(user().getRating(), c.rating) << name;
    // switches is a bit mask: 1 means unlimited gadgets, 2 diagnostic labels, 4 bots disabled.
    EXPECT_EQ(console()->hasUnlimitedGadgets(), (c.switches & 1) != 0) << name;
    EXPECT_EQ(console()->showsDiagnosticLabels(), (c.switches & 2) != 0) << name;
    EXPECT_EQ(console()->botsDisabled(), (c.switches & 4) != 0) << name;
  }
}

TEST_F(CheatConsoleTest, ASwitchTypedTwiceIsOffAgain) {
  UserRecord::current();
  type({"Vantrel"});
  EXPECT_TRUE(console()->hasUnlimitedGadgets());
  // Each switch toggles, so typing the word a second time turns it off again.
  type({"Vantrel"});
  EXPECT_FALSE(console()->hasUnlimitedGadgets());
}

TEST_F(CheatConsoleTest, AHugeAmountSaturates) {
  UserRecord::current();
  type({"Trosk", "99999999999"});
  EXPECT_EQ(user().getCoins(), INT32_MAX);
  type({"Trosk", "-99999999999"});
  // The negative answer saturates to INT32_MIN, and INT32_MAX plus INT32_MIN leaves -1.
  EXPECT_EQ(user().getCoins(), -1) << "INT32_MAX + INT32_MIN";
}

TEST_F(CheatConsoleTest, ALocationIsOneSave) {
  UserRecord::current();
  // Counting saves shows that all the tracks of one location are written together.
  const uint64_t before = saves();
  type({"Pim1", "0"});
  EXPECT_EQ(saves() - before, 1u);
}

TEST_F(CheatConsoleTest, ACommandWithoutItsSettingCannotBeTyped) {
  UserRecord::current();
  // The fake host stores its settings under the lower-cased section and key joined by a newline.
  // Erasing the entry removes CheatGadgets, and CheatLabels is made empty.
  host().settings.erase("mysettings\ncheatgadgets");
  host().setSetting("MySettings", "CheatLabels", "");
  type({"Vantrel"});
  type({"Huzlo"});
  EXPECT_FALSE(console()->hasUnlimitedGadgets());
  EXPECT_FALSE(console()->showsDiagnosticLabels());
  type({"Kerfa"});
  // A row that lost its words does not stop the rows after it from matching.
  EXPECT_TRUE(console()->botsDisabled()) << "the other rows still work";
}

TEST_F(CheatConsoleTest, ClearingDeletesTheStatisticsAndThePack) {
  UserRecord::current();
  host().files["Stats.dat"].bytes = "stats";
  host().files["track_techno_2048.dz"].bytes = "DTRZ";
  type({"Brunzeth"});
  EXPECT_FALSE(host().files.count("Stats.dat"));
  EXPECT_FALSE(host().files.count("track_techno_2048.dz"));
  // A second clear runs with both files already gone.
  EXPECT_NO_FATAL_FAILURE(console()->clearSavedData()) << "nothing to delete";
}

}  // namespace
