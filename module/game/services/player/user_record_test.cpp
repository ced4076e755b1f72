// The record's operations: what each changes, reports and saves.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "module/engine/test/fake_host_sound.h"
#include "module/engine/test/fake_host_steam.h"
#include "module/game/body/moves/move.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/record_stars.h"
#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/test/user_record_access.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

using Calls = std::vector<std::string>;

// Two locations: CITY (two story tracks, one bonus) then PARK (one track).
const char kList[] = R"(<LocationList><Locations>
  <Location Name="CITY"><Groups>
    <G Name="STORY"><T Name="C1"/><T Name="C2"/></G>
    <G Name="BONUS"><T Name="CB"/></G>
  </Groups></Location>
  <Location Name="PARK">
    <Conditions><Stars Required="2" Name="CITY"/></Conditions>
    <Groups><G Name="STORY"><T Name="P1"/></G></Groups>
  </Location>
</Locations></LocationList>)";
// Two TRICK items, so hasAllOfGroup turns true once both are owned.
const char kShop[] = R"(<Shop><C Name="TRICK"><I Name="flip" Price="10"/><I Name="roll" Price="5"/></C></Shop>)";
// What the record's hooks make the achievements report.
const char kAchievements[] = R"(<Achievements>
  <Group Type="SPEND_COINS"><A API_NAME="SPENT_150" value="150"/></Group>
  <Group Type="RUN_METERS"><A API_NAME="METERS_100" value="1"/></Group>
</Achievements>)";

// SetUp writes the catalogue, shop and achievement files before current() creates the record, so
// its hooks find them. TearDown destroys the catalogue so the next test loads its own.
class UserRecordTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    host().files["List_payed.xml"].bytes = kList;
    host().files["Shop_payed.xml"].bytes = kShop;
    host().files["Achievements.xml"].bytes = kAchievements;
    qkfake::registerSteamExtension();
    UserRecord::current();
  }
  // The report names the fake Steam host received, in order.
  static Calls& reports() { return qkfake::steam().reports; }
  void TearDown() override {
    GameCatalogue::destroy();
    PlayerTest::TearDown();
  }
};

// Each row counts the saves of the record's own file and the achievements reported by one
// operation.
TEST_F(UserRecordTest, EachOperationSavesAsItsTableSays) {
  struct Case {
    const char* operation;
    std::function<void(UserRecord&)> run;
    uint64_t saves;
    Calls reports;
  };
  // Volumes above 1 or below 0 save nothing, while 1.00001 still saves. Getters and hasShopItem
  // never save. Repeating addShopItem without copies, unlockLocation or unlockTrack saves only
  // once in all. With copies allowed, each add saves. Removing an absent gadget still saves.
  const Case cases[] = {
      {"setSoundVolume 1.00001", [](UserRecord& u) { u.setSoundVolume(1.00001f); }, 1, {}},
      {"setSoundVolume 0", [](UserRecord& u) { u.setSoundVolume(0.0f); }, 1, {}},
      {"setSoundVolume 1.5", [](UserRecord& u) { u.setSoundVolume(1.5f); }, 0, {}},
      {"setSoundVolume -0.5", [](UserRecord& u) { u.setSoundVolume(-0.5f); }, 0, {}},
      {"setMusicVolume 2", [](UserRecord& u) { u.setMusicVolume(2.0f); }, 0, {}},
      {"setSoundMuted", [](UserRecord& u) { u.setSoundMuted(true); }, 1, {}},
      {"getStars", [](UserRecord& u) { u.getStars("NEW"); }, 0, {}},
      {"getTime", [](UserRecord& u) { u.getTime("NEW"); }, 0, {}},
      {"addCoins -150", [](UserRecord& u) { u.addCoins(-150); }, 1, {"SPENT_150"}},
      {"addCoins 0", [](UserRecord& u) { u.addCoins(0); }, 1, {}},
      {"addShopItem X twice", [](UserRecord& u) { u.addShopItem("X", "TRICK", false), u.addShopItem("X", "TRICK", false); },
       1, {}},
      {"addShopItem G x3", [](UserRecord& u) { for (int i = 0; i < 3; ++i) u.addShopItem("G", "GADGETS", true); }, 3, {}},
      {"unlockLocation twice", [](UserRecord& u) { u.unlockLocation("CITY"), u.unlockLocation("CITY"); }, 1, {}},
      {"unlockTrack twice", [](UserRecord& u) { u.unlockTrack("C1"), u.unlockTrack("C1"); }, 1, {}},
      {"removeGadget absent", [](UserRecord& u) { u.removeGadget("none"); }, 1, {}},
      {"removeGadgetEntry absent", [](UserRecord& u) { u.removeGadgetEntry("none"); }, 1, {}},
      {"hasShopItem", [](UserRecord& u) { u.hasShopItem("X", "NEW"); }, 0, {}},
  };
  // A restart with fresh files gives each row a clean record and save count. Reports are cleared
  // after the record exists, so only the row's own operation is counted.
  for (const Case& c : cases) {
    restart();
    host().files.clear();
    host().files["List_payed.xml"].bytes = kList;
    host().files["Shop_payed.xml"].bytes = kShop;
    host().files["Achievements.xml"].bytes = kAchievements;
    UserRecord& record = user();
    reports().clear();
    const size_t before = savesOf(UserRecordTestAccess::getPath(record));
    c.run(record);
    EXPECT_EQ(savesOf(UserRecordTestAccess::getPath(record)) - before, c.saves) << c.operation;
    EXPECT_EQ(reports(), c.reports) << c.operation;
  }
}

// An out-of-range volume leaves both the stored value and the mixer as they were; 0 is within
// range.
TEST_F(UserRecordTest, VolumesOutsideTheRangeChangeNothing) {
  user().setSoundVolume(0.5f);
  user().setSoundVolume(1.5f);
  EXPECT_FLOAT_EQ(user().getSoundVolume(), 0.5f);
  EXPECT_EQ(qkfake::mixer().masterVolume, 128) << "the sound manager gets only the stored one";
  user().setSoundVolume(0.0f);
  EXPECT_FLOAT_EQ(user().getSoundVolume(), 0.0f);
}

// The hook reads the balance during the report, before the 150 is taken off: it sees 500, and the
// balance then becomes 350.
TEST_F(UserRecordTest, SpendingIsReportedBeforeTheBalanceChanges) {
  user().addCoins(500);
  int32_t coinsWhenReported = -1;
  qkfake::steam().onReport = [&](const std::string&) { coinsWhenReported = user().getCoins(); };
  user().addCoins(-150);
  EXPECT_EQ(coinsWhenReported, 500);
  EXPECT_EQ(user().getCoins(), 350);
}

// kMax - 1 + 5 stops at kMax, and kMax + kMin is -1. Spending 2^31 would not fit, so coinsSpent
// takes kMax. Then -1 + kMin stops at kMin, as does a rating already at kMin when given -1.
TEST_F(UserRecordTest, CoinsAndRatingSaturateAtThe32BitLimits) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  user().addCoins(kMax - 1);
  user().addCoins(5);
  EXPECT_EQ(user().getCoins(), kMax);
  user().addCoins(kMin);
  EXPECT_EQ(user().getCoins(), -1);
  EXPECT_EQ(user().coinsSpent, kMax) << "-(-2^31) does not fit: the most that does is spent";
  user().addCoins(kMin);
  EXPECT_EQ(user().getCoins(), kMin);
  user().addRating(kMin);
  user().addRating(-1);
  EXPECT_EQ(user().getRating(), kMin);
}

// getStars adds a 0 entry without saving. The file only has it after the next change that saves,
// here addCoins.
TEST_F(UserRecordTest, AGetterInsertsAZeroEntryThatTheNextSaveWrites) {
  EXPECT_EQ(user().getStars("UNPLAYED"), 0);
  EXPECT_EQ(file(UserRecordTestAccess::getPath(user())).find("UNPLAYED"), std::string::npos);
  user().addCoins(1);
  EXPECT_NE(file(UserRecordTestAccess::getPath(user())).find(R"(<Record TrackID="UNPLAYED" Value="0" />)"), std::string::npos);
}

// The two runs' distances add up to 100.3. The first alone stays below 100, so the report comes
// with the second. Jumps add as 3 + 2, glass breaks count 4, and no coins are spent.
TEST_F(UserRecordTest, RunStatisticsAddUpAndReportTheWholeDistance) {
  Move jump("jump");
  jump.setSubType(1);
  const auto pane = makeTestTrigger<TriggerRunner>("pane", kTriggerNone, 0, 0, 10, 10, R"(Statistic="Glass")");
  TriggerRunner& glass = *pane;
  RunStatistics first;
  first.addDistance(Point3D{99.7, 0, 0});
  for (int i = 0; i < 3; ++i) first.countMove(&jump);
  first.countEnd(2);
  RunStatistics second;
  second.addDistance(Point3D{0.6, 0, 0});
  for (int i = 0; i < 2; ++i) second.countMove(&jump);
  for (int i = 0; i < 4; ++i) second.countTrigger(&glass);
  first.addTo(user());
  second.addTo(user());
  EXPECT_EQ(reports(), Calls{"METERS_100"}) << "the second run's whole distance reaches 100";
  EXPECT_EQ(user().jumps, 5);
  EXPECT_EQ(user().deaths, 1);
  EXPECT_EQ(user().glassBroken, 4);
  EXPECT_EQ(user().coinsSpent, 0);
}

// Adding a run to totals already near kMax stops at kMax instead of wrapping to a negative value.
TEST_F(UserRecordTest, LifetimeTotalsStopAtTheirLimitInsteadOfWrapping) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  pugi::xml_document document;
  document.load_string(R"(<Item Type="1" Score="5"/>)");
  CoinRunner coin(document.child("Item"));
  Move jump("jump");
  jump.setSubType(1);
  RunStatistics run;
  run.countCoin(&coin);
  run.countMove(&jump);
  user().statCoins = kMax - 2;
  user().jumps = kMax;
  run.addTo(user());
  EXPECT_EQ(user().statCoins, kMax);
  EXPECT_EQ(user().jumps, kMax);
}

// Without replacing, only C1, CB and P1 get 3 stars, with two saves each, and the rating grows by
// 3 × 3 = 9. Replacing sets all four tracks to 1 and the rating to their sum, 4.
TEST_F(UserRecordTest, ConsoleStarsFillOrReplaceAndTheRatingFollows) {
  user().storeStars("C2", 2);
  user().addRating(2);
  const uint64_t before = saves();
  setAllTrackStars(user(), 3, false);
  EXPECT_EQ(saves() - before, 6u) << "two saves for each of the three tracks without stars";
  EXPECT_EQ(user().getStars("C1"), 3);
  EXPECT_EQ(user().getStars("C2"), 2) << "kept";
  EXPECT_EQ(user().getRating(), 2 + 9);
  setAllTrackStars(user(), 1, true);
  for (const char* track : {"C1", "C2", "CB", "P1"}) EXPECT_EQ(user().getStars(track), 1) << track;
  EXPECT_EQ(user().getRating(), 4) << "the sum of the stars given this way";
}

// CITY's stars are C1 + C2 = 3 + 1 = 4. The story checks ignore CB; the all-tracks check does not.
TEST_F(UserRecordTest, LocationQueriesReadTheActiveRecordsStars) {
  EXPECT_EQ(locationStars(user(), "NOWHERE"), 0);
  EXPECT_TRUE(allStoryTracksStarred("CITY") == false);
  user().storeStars("C1", 3);
  user().storeStars("C2", 1);
  EXPECT_EQ(locationStars(user(), "CITY"), 4);
  EXPECT_TRUE(allStoryTracksStarred("CITY"));
  EXPECT_FALSE(allStoryTracksThreeStars("CITY"));
  user().storeStars("C2", 3);
  EXPECT_TRUE(allStoryTracksThreeStars("CITY"));
  EXPECT_FALSE(allTracksThreeStars("CITY")) << "the bonus track has none";
  user().storeStars("CB", 3);
  EXPECT_TRUE(allTracksThreeStars("CITY"));
}

// PARK requires 2 stars in CITY. Unlocking PARK directly does not meet that condition, and PARK,
// last in the list, has no next location.
TEST_F(UserRecordTest, TheNextLocationIsOpenByItsOwnConditionsOnly) {
  EXPECT_FALSE(isNextLocationOpen("CITY"));
  user().unlockLocation("PARK");
  EXPECT_FALSE(isNextLocationOpen("CITY")) << "buying it does not count";
  user().storeStars("C1", 2);
  EXPECT_TRUE(isNextLocationOpen("CITY"));
  EXPECT_FALSE(isNextLocationOpen("PARK")) << "the last location";
  EXPECT_FALSE(isNextLocationOpen("NOWHERE"));
}

// Names match case-sensitively, and a second roll copy means the group no longer counts as all
// owned. setGadgets keeps the duplicate G. Lookups and removal act on its first entry, so after
// removal the later G with value 1 remains.
TEST_F(UserRecordTest, ShopItemsGadgetsAndGroups) {
  EXPECT_FALSE(hasAllOfGroup(user(), "TRICK"));
  user().addShopItem("flip", "TRICK", false);
  EXPECT_TRUE(user().hasTrick("flip"));
  EXPECT_FALSE(user().hasShopItem("Flip", "TRICK")) << "case-sensitive";
  user().addShopItem("roll", "TRICK", false);
  EXPECT_TRUE(hasAllOfGroup(user(), "TRICK"));
  user().addShopItem("roll", "TRICK", true);
  EXPECT_FALSE(hasAllOfGroup(user(), "TRICK")) << "copies count as elements";

  for (int i = 0; i < 3; ++i) user().addShopItem("G", "GADGETS", true);
  user().removeGadget("G");
  EXPECT_EQ(user().countGadget("G"), 2);
  user().setGadgets({{"G", 0}, {"H", 2}, {"G", 1}});
  EXPECT_EQ(user().gadgetEntryValue("G"), 0);
  EXPECT_EQ(user().gadgetEntryValue("none"), -1);
  user().removeGadgetEntry("G");
  EXPECT_EQ(user().getGadgetIds(), (Calls{"H", "G"}));
  EXPECT_EQ(user().gadgetEntryValue("G"), 1);
}

// Changes inside nested sets save once, when the outermost set ends. The file then holds both
// changes: 100 - 60 = 40 coins and PARK. A set with no change does not save.
TEST_F(UserRecordTest, AChangeSetSavesOneActionOnce) {
  user().addCoins(100);
  const std::string path = UserRecordTestAccess::getPath(user());
  const size_t before = savesOf(path);
  {
    UserRecord::ChangeSet change(&user());
    user().addCoins(-60);
    {
      UserRecord::ChangeSet inner(&user());
      user().unlockLocation("PARK");
    }
    EXPECT_EQ(savesOf(path), before) << "nothing until the outermost set ends";
  }
  EXPECT_EQ(savesOf(path) - before, 1u);
  const std::string text = file(UserRecordTestAccess::getPath(user()));
  EXPECT_NE(text.find(R"(<Coins Value="40" />)"), std::string::npos);
  EXPECT_NE(text.find(R"(<Item ID="PARK" Count="1" />)"), std::string::npos);
  { UserRecord::ChangeSet nothing(&user()); }
  EXPECT_EQ(savesOf(path) - before, 1u) << "no change, no save";
}

}  // namespace
