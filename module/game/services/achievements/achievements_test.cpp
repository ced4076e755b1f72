// The achievement tracker on the fake host, over the real profile record
// and a recording Steam extension: what each hook reports, what it
// remembers in "./Saves/ach.sou", and what a restart keeps.
#include "module/game/services/achievements/achievements.h"

#include <gtest/gtest.h>

#include <limits>

#include "module/engine/test/fake_host_steam.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/user_record_access.h"
#include "module/game/world/stats/run_statistics.h"

namespace {

using Names = std::vector<std::string>;

// The largest int32 value, used to push rating, gains and coin totals to the very edge of the
// 32-bit range.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The tracker's remembered list; tests read it back from the fake host's files and compare it byte
// for byte with achFile.
constexpr char kAch[] = "./Saves/ach.sou";

// DOWNTOWN (two story tracks and a bonus track), then CONSTRUCTION (open
// with 7 DOWNTOWN stars), then TECHPARK (never open: it needs 4 of 3).
const char kAchievementLocations[] = R"(<LocationList><Locations>
  <Location Name="DOWNTOWN"><Groups>
    <G Name="STORY"><T Name="D1"/><T Name="D2"/></G>
    <G Name="BONUS"><T Name="DB"/></G>
  </Groups></Location>
  <Location Name="CONSTRUCTION">
    <Conditions><Stars Required="7" Name="DOWNTOWN"/></Conditions>
    <Groups><G Name="STORY"><T Name="C1"/></G></Groups>
  </Location>
  <Location Name="TECHPARK">
    <Conditions><Stars Required="4" Name="CONSTRUCTION"/></Conditions>
    <Groups><G Name="STORY"><T Name="T1"/></G></Groups>
  </Location>
</Locations></LocationList>)";
// TRICK holds exactly two items, so TRICKSTER needs both flip and roll; there is no CLOTHING
// category, so DRESSED can never be complete.
const char kShop[] = R"(<Shop><C Name="TRICK"><I Name="flip" Price="10"/><I Name="roll" Price="5"/></C></Shop>)";

// Groups are matched by exact Type text: "star" falls to the other kind, and the Other element is
// skipped. Inside a group any element name counts, such as B. SPENDTHRIFT sits at the int32
// maximum, and code 9 is one that no zone check tests.
const char kDefinitions[] = R"(<Achievements>
  <Group Type="STAR"><A ID="s1" API_NAME="SERJEANT" value="10"/><A API_NAME="STAR_12" value="12"/></Group>
  <Group Type="SPEND_COINS"><A API_NAME="MISER" value="100"/><A API_NAME="SPENDTHRIFT" value="2147483647"/></Group>
  <Group Type="RUN_METERS"><A API_NAME="RUNNER" value="5"/></Group>
  <Group Type="DIE_SOME_TIMES"><A API_NAME="UNLUCKY" value="10"/></Group>
  <Group Type="ALL_BUY"><A API_NAME="TRICKSTER" value="TRICK"/><A API_NAME="DRESSED" value="CLOTHING"/></Group>
  <Group Type="DOWNTOWN_ACH">
    <A API_NAME="DT_STARRED" value="1"/><A API_NAME="DT_STORY3" value="2"/>
    <A API_NAME="DT_ALL3" value="3"/><A API_NAME="DT_NEXT" value="4"/><A API_NAME="DT_ODD" value="9"/>
  </Group>
  <Group Type="CONSTRUCT_ACH"><A API_NAME="CO_NEXT" value="4"/><A API_NAME="CO_STARRED" value="1"/><B API_NAME="CO_NEXT2" value="4"/></Group>
  <Group Type="TECHNO_ACH"><A API_NAME="TP_NEXT" value="4"/></Group>
  <Group Type="star"><A API_NAME="LOWER" value="0"/></Group>
  <Other Type="STAR"><A API_NAME="NOT_A_GROUP" value="1"/></Other>
</Achievements>)";

// The host, the profile record and the file helpers (host, user, restart, file, exists, logLines)
// come from PlayerTest; this fixture adds the catalogue and definitions data and the recording
// Steam extension.
class AchievementsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The data goes in before anything touches the tracker or the catalogue, because both read
    // their files on first use.
    putData();
    // Registered here so every report is recorded in qkfake::steam().reports; one test clears the
    // host's extensions to run without it.
    qkfake::registerSteamExtension();
  }
  void TearDown() override {
    // Deleting the singleton makes the next test's first use reload the catalogue from that test's
    // own files.
    GameCatalogue::destroy();
    PlayerTest::TearDown();
  }
  void putData() {
    host().files["List_payed.xml"].bytes = kAchievementLocations;
    host().files["Shop_payed.xml"].bytes = kShop;
    host().files["Achievements.xml"].bytes = kDefinitions;
  }
  // Every report sent to the fake extension, in call order and with repeats, including those the
  // extension answers as failed.
  static Names& reports() { return qkfake::steam().reports; }
  static Achievements& tracker() { return *Achievements::instance(); }
  // The names the tracker holds as reached, in unlock order; these are what it writes to ach.sou.
  static Names activated() { return AchievementsTestAccess::getActivatedNames(tracker()); }
  // The definitions of a kind that are still pending; reached one-shots drop out. A kind with no
  // list, as when Achievements.xml is missing, gives an empty result.
  static Names namesOf(AchievementKind kind) {
    Names names;
    if (const std::vector<AchievementDef>* list = tracker().getDefinitions(kind))
      for (const AchievementDef& definition : *list) names.push_back(definition.apiName);
    return names;
  }
  // ach.sou as written, from the names it lists.
  static std::string achFile(const Names& names) {
    // An empty list is written as a self-closing root, while a non-empty one gets one tab-indented
    // Achievement line per name.
    if (names.empty()) return "<?xml version=\"1.0\"?>\n<Activated />\n";
    std::string text = "<?xml version=\"1.0\"?>\n<Activated>\n";
    for (const std::string& name : names) text += "\t<Achievement value=\"" + name + "\" />\n";
    return text + "</Activated>\n";
  }
  // A new process over the same files, with a fresh extension record.
  void restartGame() {
    restart();
    // The restarted game must reload the locations as well, so the catalogue goes with the old
    // process.
    GameCatalogue::destroy();
    // Clearing the record means a test after a restart sees only what the new process reports.
    reports().clear();
  }
  void setStars(std::initializer_list<std::pair<const char*, int32_t>> stars) {
    // Stars are stored on the active profile's record, so adding a profile starts them again from
    // nothing.
    for (const auto& [track, count] : stars) user().storeStars(track, count);
  }
};

TEST(AchievementKindTest, TypeTextsAreComparedExactly) {
  const std::pair<const char*, AchievementKind> cases[] = {
      {"STAR", kAchievementStar},         {"SPEND_COINS", kAchievementSpendCoins},
      {"RUN_METERS", kAchievementRunMeters}, {"DIE_SOME_TIMES", kAchievementDieSomeTimes},
      {"ALL_BUY", kAchievementAllBuy},     {"DOWNTOWN_ACH", kAchievementDowntown},
      {"CONSTRUCT_ACH", kAchievementConstruct}, {"TECHNO_ACH", kAchievementTechno},
      {"star", kAchievementOther},         {"STAR ", kAchievementOther},
      {"", kAchievementOther},             {"TECHNO", kAchievementOther},
  };
  // Only an exact match maps to a named kind. A trailing space, lower case, a prefix or an empty
  // text all give kAchievementOther.
  for (const auto& [type, kind] : cases) EXPECT_EQ(achievementKindFromName(type), kind) << '"' << type << '"';
}

// On first use the file is absent, so the tracker writes an empty list. The built-in clean-run
// counter "Pure" exists even though Achievements.xml never names it, and loading alone reports
// nothing.
TEST_F(AchievementsTest, TheFirstUseWritesAnEmptyListAndLoadsEveryGroupInFileOrder) {
  EXPECT_FALSE(exists(kAch));
  tracker();
  EXPECT_EQ(file(kAch), achFile({}));
  EXPECT_EQ(namesOf(kAchievementStar), (Names{"SERJEANT", "STAR_12"})) << "a Group of another name is skipped";
  EXPECT_EQ(namesOf(kAchievementDowntown), (Names{"DT_STARRED", "DT_STORY3", "DT_ALL3", "DT_NEXT", "DT_ODD"}));
  EXPECT_EQ(namesOf(kAchievementConstruct), (Names{"CO_NEXT", "CO_STARRED", "CO_NEXT2"})) << "any element name";
  EXPECT_EQ(namesOf(kAchievementOther), Names{"LOWER"}) << "an unknown Type is kept";
  const AchievementDef& serjeant = tracker().getDefinitions(kAchievementStar)->front();
  EXPECT_EQ(serjeant.id, "s1");
  EXPECT_EQ(serjeant.value, 10);
  // A non-numeric value keeps its text for the shop-group check, and its number reads as 0.
  EXPECT_EQ(tracker().getDefinitions(kAchievementAllBuy)->front().valueText, "TRICK");
  EXPECT_EQ(tracker().getDefinitions(kAchievementAllBuy)->front().value, 0);
  ASSERT_NE(AchievementsTestAccess::getCleanRunAchievement(tracker()), nullptr);
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker())->apiName, "Pure");
  EXPECT_TRUE(reports().empty());
}

TEST_F(AchievementsTest, WithoutTheDefinitionsFileOnlyTheBuiltInAchievementsWork) {
  // With no definitions, rating 10, 100 coins spent and 100000 metres match nothing. Only the
  // built-in clean run and the named hook report.
  host().files.erase("Achievements.xml");
  for (AchievementKind kind : {kAchievementStar, kAchievementDowntown, kAchievementOther})
    EXPECT_EQ(tracker().getDefinitions(kind), nullptr) << kind;
  user().addRating(10);
  Achievements::onRunFinished(10, "DOWNTOWN");
  user().addCoins(-100);
  Achievements::onDistanceChanged(0, 100000);
  Achievements::unlockLazy();
  EXPECT_EQ(reports(), (Names{"Pure", "Lazy"}));
  EXPECT_EQ(file(kAch), achFile({"Pure", "Lazy"}));
}

// A named achievement already in the list is neither reported nor written a second time. The file
// keeps the order of the first unlocks.
TEST_F(AchievementsTest, UnlockingANamedAchievementTwiceReportsAndRecordsItOnce) {
  Achievements::unlockLazy();
  Achievements::unlockHypnotic();
  Achievements::unlockLazy();
  EXPECT_EQ(reports(), (Names{"Lazy", "Hypnotic"}));
  EXPECT_EQ(file(kAch), achFile({"Lazy", "Hypnotic"}));
  EXPECT_EQ(file(kAch),
            "<?xml version=\"1.0\"?>\n<Activated>\n\t<Achievement value=\"Lazy\" />\n"
            "\t<Achievement value=\"Hypnotic\" />\n</Activated>\n");
}

TEST_F(AchievementsTest, EachNamedHookUnlocksItsOwnName) {
  const std::pair<void (*)(), const char*> hooks[] = {
      {Achievements::unlockDamn, "Damn"},   {Achievements::unlockFriendship, "Friendship"},
      {Achievements::unlockLazy, "Lazy"},   {Achievements::unlockFlash, "Flash"},
      {Achievements::unlockHypnotic, "Hypnotic"},
  };
  for (const auto& [hook, name] : hooks) {
    // Clearing before each hook checks that hook's single report on its own, while activated
    // collects all five in call order.
    reports().clear();
    hook();
    EXPECT_EQ(reports(), Names{name});
  }
  EXPECT_EQ(activated(), (Names{"Damn", "Friendship", "Lazy", "Flash", "Hypnotic"}));
}

// The list is global, not per profile. After a restart it is reloaded from ach.sou, reached
// definitions stay out of the pending list, and a new profile repeating the same deeds reports
// nothing.
TEST_F(AchievementsTest, AReachedOneShotStaysReachedAfterARestartForEveryProfile) {
  setStars({{"D1", 1}, {"D2", 1}});
  // One star on each story track meets DOWNTOWN code 1 only, and no collision move was made, so
  // Pure is reached too.
  Achievements::onRunFinished(0, "DOWNTOWN");
  Achievements::unlockFlash();
  // The record's 9 plus this run's 1 pane makes 10, the count that reaches CLUMSY.
  user().glassBroken = 9;
  Achievements::onGlassBroken(1);
  ASSERT_EQ(activated(), (Names{"DT_STARRED", "Pure", "Flash", "CLUMSY"}));

  restartGame();
  EXPECT_EQ(activated(), (Names{"DT_STARRED", "Pure", "Flash", "CLUMSY"}));
  EXPECT_EQ(namesOf(kAchievementDowntown), (Names{"DT_STORY3", "DT_ALL3", "DT_NEXT", "DT_ODD"}));
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker()), nullptr)
      << "a reached counter is not made again";
  // addUser switches to a fresh profile, so its record starts with no stars or counts of its own.
  ProfileIndex::instance()->addUser("Bob");
  setStars({{"D1", 1}, {"D2", 1}});
  Achievements::onRunFinished(0, "DOWNTOWN");
  Achievements::unlockFlash();
  user().glassBroken = 9;
  Achievements::onGlassBroken(1);
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  EXPECT_EQ(file(kAch), achFile({"DT_STARRED", "Pure", "Flash", "CLUMSY"}));
}

// A STAR definition of value v is reported when the run's rating R and gain g give R - g < v <= R.
// For example, 9 -> 11 passes 10. The sum is formed without 32-bit wrapping, and a loss reports
// nothing.
TEST_F(AchievementsTest, StarsAreReportedByTheRunThatReachesThemAndAgainOnlyWhenReachedAgain) {
  struct Case {
    int32_t rating, gained;
    Names reported;
  };
  const Case cases[] = {
      {11, 2, {"SERJEANT"}},  // 9 -> 11 passes 10
      {11, 0, {}},            // a run that leaves 11: not again
      {10, 1, {"SERJEANT"}},  // exactly 10
      {12, 2, {"STAR_12"}},   // 10 is below the range
      {12, 12, {"SERJEANT", "STAR_12"}},
      {10, -3, {}},           // a loss reports nothing
      {12, -kMax, {}},        // R - g beyond the 32-bit range, not wrapped below 10
      {kMax, kMax, {"SERJEANT", "STAR_12"}},
  };
  Achievements::unlockDamn();
  // No resetTrickChain follows in the loop, so every run stays spoiled and Pure never joins the
  // expected reports.
  Achievements::onTrick("FlyCollision");  // no clean run in the way
  for (const Case& c : cases) {
    // Adding the difference sets the rating to exactly c.rating. For the last case that is kMax -
    // 12, which stays in range.
    user().addRating(c.rating - user().getRating());
    reports().clear();
    Achievements::onRunFinished(c.gained, "NOWHERE");
    EXPECT_EQ(reports(), c.reported) << c.rating << " after gaining " << c.gained;
  }
  // SERJEANT was reported three times yet never entered the list, because STAR definitions stay
  // pending and are never remembered.
  EXPECT_EQ(activated(), Names{"Damn"}) << "repeatable kinds are not remembered";
}

// RUNNER's 5 counts whole hundreds of metres. For example, 499.5 + 0.6 goes from 4 to 5 and
// reports, 0 + 1000 goes from 0 to 10 past 5 and reports, and 500 + 10 stays at 5 and does not.
TEST_F(AchievementsTest, DistanceIsReportedWhenItsHundredsAreReached) {
  struct Case {
    float before, run;
    bool reported;
  };
  const Case cases[] = {
      {499.5f, 0.6f, true},  // 499 -> 500
      {500.0f, 10.0f, false},
      {0.0f, 499.9f, false},
      {0.0f, 1000.0f, true},
  };
  for (const Case& c : cases) {
    user().distance = c.before;
    RunStatistics run;
    run.addDistance(Point3D{c.run, 0, 0});
    reports().clear();
    // The report comes when the run's statistics are added to the record, not when the distance is
    // added to the run.
    run.addTo(user());
    EXPECT_EQ(reports(), c.reported ? Names{"RUNNER"} : Names{}) << c.before << " + " << c.run;
  }
}

// onDeath compares deaths + 1 with UNLUCKY's 10 but leaves the record unchanged. Because the kind
// is repeatable, the same total reports on each call.
TEST_F(AchievementsTest, ADeathTestsTheRecordsDeathsPlusOneAndLeavesThemToTheRunsStatistics) {
  user().deaths = 9;
  Achievements::onDeath();
  EXPECT_EQ(reports(), Names{"UNLUCKY"});
  EXPECT_EQ(user().deaths, 9) << "the run's statistics add the death";
  Achievements::onDeath();
  EXPECT_EQ(reports(), (Names{"UNLUCKY", "UNLUCKY"})) << "repeatable: the same total reports again";

  user().deaths = 8;
  reports().clear();
  Achievements::onDeath();
  EXPECT_TRUE(reports().empty()) << "9 is not 10";
  RunStatistics run;
  run.countEnd(2);  // tests 9 as well
  EXPECT_TRUE(reports().empty());
  // Adding the run's statistics raises the record's deaths from 8 to 9, so the next onDeath tests
  // 10.
  run.addTo(user());
  Achievements::onDeath();
  EXPECT_EQ(reports(), Names{"UNLUCKY"}) << "the new total 9, plus one";
}

// onGlassBroken(n) tests the record's total plus n for equality and does not store it. From 8, the
// calls test 9, 10 and 11, so only 10 unlocks CLUMSY. Later, 20 + 6 = 26 skips past 25 without
// meeting it, and 40 + 10 = 50 reaches Rebel.
TEST_F(AchievementsTest, BrokenGlassCountsTheRecordsTotalPlusTheRunsAndUnlocksOnEquality) {
  user().glassBroken = 8;
  Achievements::onGlassBroken(1);
  Achievements::onGlassBroken(2);
  Achievements::onGlassBroken(3);
  EXPECT_EQ(reports(), Names{"CLUMSY"}) << "the second pane makes 10; 11 passes nothing";
  const Names lines = logLines();
  // Each call logs the total it tested, so the last three log lines are this test's three calls.
  const Names glassLines(lines.end() - 3, lines.end());
  EXPECT_EQ(glassLines, (Names{"userBrokenGlass 9", "userBrokenGlass 10", "userBrokenGlass 11"}));

  user().glassBroken = 20;
  Achievements::onGlassBroken(6);  // 26: BADLUCK's 25 was passed, not met
  user().glassBroken = 40;
  Achievements::onGlassBroken(10);
  EXPECT_EQ(reports(), (Names{"CLUMSY", "Rebel"}));
  EXPECT_EQ(file(kAch), achFile({"CLUMSY", "Rebel"}));
}

// Each call tests deathBoneBreak + 1 for equality. 9 + 1 = 10 unlocks KAMIKAZE once, and the
// repeat at 10 is already reached. 25 + 1 = 26 meets nothing, while 24 + 1 = 25 and 49 + 1 = 50
// unlock BREAKER and Bonebreaker.
TEST_F(AchievementsTest, BoneBreakDeathsCountTheRecordsTotalPlusOne) {
  struct Case {
    int32_t before;
    Names reported;
  };
  const Case cases[] = {{8, {}}, {9, {"KAMIKAZE"}}, {9, {}}, {25, {}}, {24, {"BREAKER"}}, {49, {"Bonebreaker"}}};
  for (const Case& c : cases) {
    user().deathBoneBreak = c.before;
    reports().clear();
    Achievements::onBoneBreakDeath();
    EXPECT_EQ(reports(), c.reported) << c.before;
  }
  EXPECT_EQ(activated(), (Names{"KAMIKAZE", "BREAKER", "Bonebreaker"}));
}

TEST_F(AchievementsTest, ARunWithACollisionMoveIsNotClean) {
  Achievements::resetTrickChain();
  Achievements::onTrick("Run");
  Achievements::onTrick("TableCollision");
  Achievements::onTrick("Jump");
  // A listed collision move sets the clean-run counter to 1, and a run ending with it at 1 does
  // not report Pure.
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker())->value, 1);
  Achievements::onRunFinished(0, "NOWHERE");
  EXPECT_TRUE(reports().empty());

  Achievements::resetTrickChain();
  // resetTrickChain puts the counter back to 0.
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker())->value, 0) << "each run starts clean";
  Achievements::onTrick("tablecollision");
  Achievements::onTrick("TableCollision2");
  Achievements::onRunFinished(0, "NOWHERE");
  EXPECT_EQ(reports(), Names{"Pure"}) << "names are compared exactly";
  // Once Pure is reached the counter is gone, so a later clean run reports nothing more.
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker()), nullptr);
  Achievements::resetTrickChain();
  Achievements::onRunFinished(0, "NOWHERE");
  EXPECT_EQ(reports(), Names{"Pure"});
}

// Each move is tested alone after a reset, so every name on the list must set the counter by
// itself.
TEST_F(AchievementsTest, EveryListedCollisionMoveSpoilsTheRun) {
  for (const char* move : {"WallCollisionFromSlide", "WallCollisionFromRun", "WallCollisionFromLow",
                           "WallCollisionFromLowEarly", "WallCollisionFromLowEarlyAndJump100",
                           "WallCollisionFromLowEarlyAndJump400", "WallCollisionFromRoll41-42", "CornerClingMiddle",
                           "CornerClingHigh", "CornerClingHighFlyUp", "CornerClingHighFlyMiddle",
                           "CornerClingFlyMiddle", "LongTableCollision", "TableCollision", "FlyCollision"}) {
    Achievements::resetTrickChain();
    Achievements::onTrick(move);
    EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(tracker())->value, 1) << move;
  }
}

// With three stars on D1 and D2 but none on DB, codes 1 and 2 are met. Code 3 needs DB too, and
// code 4 needs CONSTRUCTION open at 7 stars, which 6 is not. The zone reports come before Pure.
TEST_F(AchievementsTest, AZoneWalkUnlocksNeighboursInTurnAndKeepsTheRest) {
  setStars({{"D1", 3}, {"D2", 3}});  // 6 stars: CONSTRUCTION needs 7
  Achievements::onRunFinished(0, "DOWNTOWN");
  EXPECT_EQ(reports(), (Names{"DT_STARRED", "DT_STORY3", "Pure"}));
  EXPECT_EQ(namesOf(kAchievementDowntown), (Names{"DT_ALL3", "DT_NEXT", "DT_ODD"}));

  // Three stars on DB make 9 DOWNTOWN stars, which meets code 3 and opens CONSTRUCTION for code 4.
  setStars({{"DB", 3}});
  reports().clear();
  Achievements::onRunFinished(0, "DOWNTOWN");
  EXPECT_EQ(reports(), (Names{"DT_ALL3", "DT_NEXT"})) << "9 stars open CONSTRUCTION";
  EXPECT_EQ(namesOf(kAchievementDowntown), Names{"DT_ODD"}) << "an unknown code tests nothing";
  EXPECT_EQ(file(kAch), achFile({"DT_STARRED", "DT_STORY3", "Pure", "DT_ALL3", "DT_NEXT"}));
}

// The zone group is picked by the location's exact name. CONSTRUCTION's three stars meet code 1,
// but CO_NEXT needs TECHPARK open at 4 stars. TECHPARK has no following location, so its code 4
// cannot be met.
TEST_F(AchievementsTest, ZoneChecksFollowTheLocationsNameExactly) {
  setStars({{"C1", 3}, {"T1", 3}});
  const std::pair<const char*, Names> cases[] = {
      {"construction", {}},
      {"TECHPARK", {}},  // code 4 of the last location: no next one
      {"CONSTRUCTION", {"CO_STARRED"}},
  };
  Achievements::onTrick("FlyCollision");
  for (const auto& [location, reported] : cases) {
    reports().clear();
    Achievements::onRunFinished(0, location);
    EXPECT_EQ(reports(), reported) << location;
  }
}

// unlockLocation(X) reports the code-4 definitions of the location just before X. The first
// location and an unknown name have no such location.
TEST_F(AchievementsTest, BuyingALocationCompletesTheOneBeforeIt) {
  struct Case {
    const char* bought;
    Names reported;
  };
  const Case cases[] = {
      {"DOWNTOWN", {}},
      {"MOON", {}},
      {"TECHPARK", {"CO_NEXT", "CO_NEXT2"}},
      {"CONSTRUCTION", {"DT_NEXT"}},
  };
  for (const Case& c : cases) {
    reports().clear();
    user().unlockLocation(c.bought);
    EXPECT_EQ(reports(), c.reported) << c.bought;
  }
  EXPECT_EQ(namesOf(kAchievementConstruct), Names{"CO_STARRED"}) << "other codes are left alone";
  EXPECT_EQ(file(kAch), achFile({"CO_NEXT", "CO_NEXT2", "DT_NEXT"}));
}

// TRICKSTER is reported on a purchase that leaves both TRICK items owned. A third TRICK entry
// makes the count exceed the group, so it does not report, and the kind is never remembered.
TEST_F(AchievementsTest, AWholeShopGroupIsReportedAtEveryPurchaseWhileComplete) {
  user().addShopItem("flip", "TRICK", false);
  EXPECT_TRUE(reports().empty()) << "roll is missing";
  user().addShopItem("roll", "TRICK", false);
  EXPECT_EQ(reports(), Names{"TRICKSTER"});
  user().addShopItem("roll", "TRICK", true);
  EXPECT_EQ(reports(), (Names{"TRICKSTER"})) << "three of a group of two is not all of it";
  user().addShopItem("hat", "CLOTHING", false);
  EXPECT_EQ(reports(), Names{"TRICKSTER"});
  EXPECT_EQ(activated(), Names{}) << "repeatable";
}

// A negative addCoins adds its size to coinsSpent and reports each threshold the total reaches. 60
// then 40 reaches MISER's 100, and 101 passes nothing new. The profile file holds the new total.
TEST_F(AchievementsTest, SpendingAddsToTheRecordAndReportsThresholdsCrossed) {
  user().addCoins(1000);
  user().addCoins(-60);
  EXPECT_TRUE(reports().empty());
  user().addCoins(-40);
  EXPECT_EQ(reports(), Names{"MISER"});
  EXPECT_EQ(user().coinsSpent, 100);
  user().addCoins(-1);
  EXPECT_EQ(reports(), Names{"MISER"});
  EXPECT_NE(file(UserRecordTestAccess::getPath(user())).find(R"(<SpendMoney Value="101" />)"), std::string::npos);
}

// kMax - 50 + 100 saturates at kMax and so reaches SPENDTHRIFT. Spending int32 min, whose negation
// does not fit in 32 bits, leaves the total at kMax.
TEST_F(AchievementsTest, SpendingNear2To31SaturatesAndNeverWraps) {
  user().coinsSpent = kMax - 50;
  user().addCoins(-100);
  EXPECT_EQ(user().coinsSpent, kMax);
  EXPECT_EQ(reports(), Names{"SPENDTHRIFT"});
  user().addCoins(std::numeric_limits<int32_t>::min());
  EXPECT_EQ(user().coinsSpent, kMax) << "stays at the limit";
  EXPECT_EQ(reports(), Names{"SPENDTHRIFT"}) << "nothing is passed again, nor MISER by a wrapped total";
}

TEST_F(AchievementsTest, ALostReportIsNotRetriedButTheBookkeepingGoesOn) {
  // With setAnswer at 1 every report is lost. Lazy and Pure are still written to the list, so
  // neither is sent again once the answer is 0.
  qkfake::steam().setAnswer = 1;
  Achievements::unlockLazy();
  user().addRating(10);
  Achievements::onRunFinished(10, "NOWHERE");
  qkfake::steam().setAnswer = 0;
  Achievements::unlockLazy();
  Achievements::onRunFinished(0, "NOWHERE");
  EXPECT_EQ(reports(), (Names{"Lazy", "SERJEANT", "Pure"}));
  EXPECT_EQ(file(kAch), achFile({"Lazy", "Pure"}));
}

TEST_F(AchievementsTest, WithoutTheExtensionNothingIsReportedAndEverythingIsRemembered) {
  // With no extension on the host, nothing can be reported, yet unlocks are still written to the
  // list.
  host().extensions.clear();
  Achievements::unlockFriendship();
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(file(kAch), achFile({"Friendship"}));
}

TEST_F(AchievementsTest, WithoutAnActiveProfileTheRecordHooksDoNothing) {
  user().deaths = 9;
  user().glassBroken = 9;
  user().addRating(10);
  user().addShopItem("flip", "TRICK", false);
  user().addShopItem("roll", "TRICK", false);
  reports().clear();
  UserRecord& demo = user();
  // Setting activeIndex to -1 leaves no current record. The record-based hooks then report
  // nothing, and the old record's coinsSpent stays untouched.
  ProfileIndex::instance()->activeIndex = -1;
  ASSERT_EQ(UserRecord::current(), nullptr);
  Achievements::onRunFinished(10, "DOWNTOWN");
  Achievements::onCoinsSpent(500);
  Achievements::onDeath();
  Achievements::onBoneBreakDeath();
  Achievements::onGlassBroken(1);
  Achievements::onItemBought("TRICK");
  EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  EXPECT_EQ(demo.coinsSpent, 0);
  Achievements::unlockLazy();
  EXPECT_EQ(reports(), Names{"Lazy"}) << "the named ones need no profile";
}

// Any child element's value attribute is read, whatever the element's name. A child with no value
// gives an empty name, and comments are skipped. Names read from the list drop out of the pending
// definitions, as DT_NEXT does here.
TEST_F(AchievementsTest, TheListIsReadFromAnyChildElementsValueInAnyEncoding) {
  host().files[kAch].bytes = R"(<?xml version="1.0" encoding="UTF-8"?><Activated><Done value="Damn"/>)"
                             R"(<Achievement/><!-- comment --><Achievement value="DT_NEXT"/></Activated>)";
  EXPECT_EQ(activated(), (Names{"Damn", "", "DT_NEXT"}));
  EXPECT_EQ(namesOf(kAchievementDowntown), (Names{"DT_STARRED", "DT_STORY3", "DT_ALL3", "DT_ODD"}));

  restartGame();
  // The same list in UTF-16 with a byte-order mark.
  const std::string text = "<Activated><Achievement value=\"Lazy\"/></Activated>";
  // UTF-16 little-endian: a byte-order mark, then each ASCII character followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : text) utf16 += std::string{c, '\0'};
  host().files[kAch].bytes = utf16;
  EXPECT_EQ(activated(), Names{"Lazy"});
}

// A truncated list yields no names. Its bytes are kept as ach.sou.damaged, an empty list is
// written, and a log line names both files. Lazy is therefore reported again.
TEST_F(AchievementsTest, ADamagedListIsSetAsideAndStartedAnew) {
  const std::string damaged = R"(<?xml version="1.0"?><Activated><Achievement value="Lazy" /><Achiev)";
  host().files[kAch].bytes = damaged;
  EXPECT_EQ(activated(), Names{});
  EXPECT_EQ(file(std::string(kAch) + ".damaged"), damaged) << "kept, never written over";
  EXPECT_EQ(file(kAch), achFile({}));
  const Names lines = logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "./Saves/ach.sou is damaged; kept as ./Saves/ach.sou.damaged"),
            lines.end());
  Achievements::unlockLazy();
  EXPECT_EQ(reports(), Names{"Lazy"}) << "reported again: setting it twice is harmless";
}

TEST_F(AchievementsTest, AListWithoutItsRootIsDamagedToo) {
  // Without an Activated root the file counts as damaged, even though it parses.
  host().files[kAch].bytes = R"(<Achievement value="Lazy" />)";
  tracker();
  EXPECT_TRUE(exists(std::string(kAch) + ".damaged"));
  EXPECT_EQ(file(kAch), achFile({}));
}

TEST_F(AchievementsTest, AnInterruptedSaveIsFinishedFromItsWholeNewCopy) {
  // Only ach.sou.new exists. Its complete list is taken as the saved one, and the .new file is
  // removed.
  host().files[std::string(kAch) + ".new"].bytes = achFile({"Flash"});
  EXPECT_EQ(activated(), Names{"Flash"});
  EXPECT_FALSE(exists(std::string(kAch) + ".new"));
}

}  // namespace
