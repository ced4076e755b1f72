// A body's run statistics: keyed tallies, their sums, and the two counts
// that report to the achievements as they happen.
#include "module/game/world/stats/run_statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_steam.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/run_statistics_access.h"
#include "module/game/world/gadgets/gadjet.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

// Every test gets a profile with one death achievement and the fake Steam extension, so death
// reports can be read back through reported().
class RunStatisticsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A profile without deaths: each death tested is its first.
    host().files["Achievements.xml"].bytes =
        R"(<Achievements><Group Type="DIE_SOME_TIMES"><A API_NAME="FIRST_DEATH" value="1"/></Group></Achievements>)";
    qkfake::registerSteamExtension();
  }
  // What the achievements reported to Steam.
  const std::vector<std::string>& reported() { return qkfake::steam().reports; }
  // The broken glass the achievements tested, as they log it.
  std::vector<std::string> glassTested() {
    std::vector<std::string> lines;
    // rfind from position 0 only tests a prefix, so this keeps lines that begin with
    // "userBrokenGlass ".
    for (const std::string& line : logLines())
      if (line.rfind("userBrokenGlass ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // Used by the single-run tests; the table-driven tests make a RunStatistics per case so counts
  // do not carry over.
  RunStatistics stats;
};

// Moves are tallied by address, so two moves made here with the same sub-type are still separate
// keys.
Move moveOfSubType(int16_t subType) {
  Move move("m" + std::to_string(subType));
  move.setSubType(subType);
  return move;
}

TEST_F(RunStatisticsTest, JumpsAndSlidesAreTheCountsOfMovesOfSubTypeOneAndTwo) {
  // otherJump is a second key of sub-type 1, so getJumps must sum across keys: 2 + 1 = 3; the five
  // sub-type 0 moves count in neither total.
  Move jump = moveOfSubType(1), slide = moveOfSubType(2), run = moveOfSubType(0), otherJump = moveOfSubType(1);
  for (int i = 0; i < 2; ++i) stats.countMove(&jump);
  stats.countMove(&otherJump);
  stats.countMove(&slide);
  for (int i = 0; i < 5; ++i) stats.countMove(&run);
  EXPECT_EQ(stats.getJumps(), 3);
  EXPECT_EQ(stats.getSlides(), 1);
}

TEST_F(RunStatisticsTest, CoinsCountTheirScoreTruncatedTowardZeroPerPickup) {
  pugi::xml_document document;
  // Score 2.9 truncates to 2, so the three coins give 5 + 5 + 2 = 12.
  document.load_string(R"(<Item Type="1" Score="5"/><Item Type="1" Score="5"/><Item Type="1" Score="2.9"/>)");
  CoinRunner five(document.child("Item")), otherFive(document.child("Item").next_sibling()),
      almostThree(document.last_child());
  stats.countCoin(&five);
  stats.countCoin(&otherFive);
  stats.countCoin(&almostThree);
  EXPECT_EQ(stats.getCoins(), 12);
  // The same coin taken again counts again.
  stats.countCoin(&almostThree);
  // 12 + 2: the repeat adds the coin's value once more.
  EXPECT_EQ(stats.getCoins(), 14);
}

TEST_F(RunStatisticsTest, CoinsAddUpTheValueTheProfileWasCreditedAndStopAtTheLimits) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  struct Case {
    std::vector<const char*> scores;  // each coin taken `takes` times
    int32_t takes;
    int32_t coins;
  };
  // 2147483647 and -5 give 2147483642; 2147483647.9 and -2147483648.9 truncate to 2147483647 and
  // -2147483648, which sum to -1.
  const Case cases[] = {
      {{"3e9"}, 1, kMax},         // beyond 32 bits: what the pickup credited, the most that fits
      {{"-3e9"}, 1, kMin},
      {{"2e9", "2e9"}, 1, kMax},  // two coins that fit, whose sum does not
      {{"1e9"}, 3, kMax},         // one coin taken again
      {{"-2e9", "-2e9"}, 1, kMin},
      {{"2147483647", "-5"}, 1, kMax - 5},
      {{"2147483647.9", "-2147483648.9"}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scores.front());
    // One document per score, and a separate CoinRunner for each, so two equal scores are still
    // two keys.
    std::vector<pugi::xml_document> documents(c.scores.size());
    std::vector<std::unique_ptr<CoinRunner>> coins;
    RunStatistics run;
    for (size_t i = 0; i < c.scores.size(); ++i) {
      documents[i].load_string((std::string(R"(<Item Type="1" Score=")") + c.scores[i] + R"("/>)").c_str());
      coins.push_back(std::make_unique<CoinRunner>(documents[i].child("Item")));
      // Counting one coin `takes` times multiplies its value: 1e9 counted 3 times saturates to
      // kMax.
      for (int32_t n = 0; n < c.takes; ++n) run.countCoin(coins.back().get());
    }
    EXPECT_EQ(run.getCoins(), c.coins);
  }
}

TEST_F(RunStatisticsTest, RunEndsAreDeathsSortedByCodeAndEachReportsOneDeath) {
  struct Case {
    std::vector<int32_t> codes;
    int32_t deaths, fromHunter, boneBreak;
  };
  // Code 3 counts only as a death. The mixed case has two 2s, one 4 and one 8, so hunter and
  // bone-break deaths are 2 each of 5; no codes gives zeros.
  const Case cases[] = {
      {{4}, 1, 1, 0},
      {{8}, 1, 1, 0},
      {{2}, 1, 0, 1},
      {{3}, 1, 0, 0},
      {{2, 4, 8, 3, 2}, 5, 2, 2},
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RunStatistics run;
    // Steam reports pile up across cases in one test, so each case clears them first.
    qkfake::steam().reports.clear();
    for (int32_t code : c.codes) run.countEnd(code);
    SCOPED_TRACE(testing::PrintToString(c.codes));
    EXPECT_EQ(run.getDeaths(), c.deaths);
    EXPECT_EQ(run.getDeathsFromHunter(), c.fromHunter);
    EXPECT_EQ(run.getDeathBoneBreak(), c.boneBreak);
    // One FIRST_DEATH report per countEnd call, whatever the code; the empty case expects none.
    EXPECT_EQ(reported(), std::vector<std::string>(c.codes.size(), "FIRST_DEATH"));
  }
}

TEST_F(RunStatisticsTest, DistanceAddsEachStepAlongXFromXZero) {
  Point3D at;
  // The first step adds 300 because last x starts at 0; the change in y adds nothing, so after 310
  // the distance is 310.
  at.set(300, 50, 0);
  stats.addDistance(at);
  at.set(310, -20, 0);
  stats.addDistance(at);
  EXPECT_FLOAT_EQ(RunStatisticsTestAccess::getDistance(stats), 310.0f);
  // Going back counts as distance too.
  at.set(305, 0, 0);
  stats.addDistance(at);
  EXPECT_FLOAT_EQ(RunStatisticsTestAccess::getDistance(stats), 315.0f);
}

TEST_F(RunStatisticsTest, OnlyTriggersMarkedGlassExactlyAreBrokenGlassAndReportTheRunsTotal) {
  // Triggers of no kind, built only for the Statistic attribute that getGlassBroken compares.
  const auto area = [](const char* attributes) {
    return makeTestTrigger<TriggerRunner>("", kTriggerNone, 0, 0, 1, 1, attributes);
  };
  const auto glassArea = area(R"(Statistic="Glass")"), otherGlassArea = area(R"(Statistic="Glass")"),
             lowerCaseArea = area(R"(Statistic="glass")"), plainArea = area("");
  TriggerRunner &glass = *glassArea, &otherGlass = *otherGlassArea, &lowerCase = *lowerCaseArea, &plain = *plainArea;
  // Lower-case "glass" and a missing Statistic are counted as triggers but are neither glass nor
  // reported.
  stats.countTrigger(&lowerCase);
  stats.countTrigger(&plain);
  EXPECT_EQ(stats.getGlassBroken(), 0);
  EXPECT_TRUE(glassTested().empty());
  stats.countTrigger(&glass);
  stats.countTrigger(&otherGlass);
  EXPECT_EQ(stats.getGlassBroken(), 2);
  // Each glass trigger reports the running total, first 1, then 2.
  EXPECT_EQ(glassTested(), (std::vector<std::string>{"userBrokenGlass 1", "userBrokenGlass 2"}));
}

TEST_F(RunStatisticsTest, KilledHuntersAreUsesOfTheBlasterKindOnly) {
  // Only the kGadgetKillBot type counts; the blaster used twice gives 2, and the other two types
  // add nothing.
  Gadjet blaster("GADGET_FORCEBLASTER", kGadgetKillBot), slow("", kGadgetSlowMode), jump("", kGadgetDoubleJump);
  stats.countGadgetUse(&blaster);
  stats.countGadgetUse(&slow);
  stats.countGadgetUse(&jump);
  stats.countGadgetUse(&blaster);
  EXPECT_EQ(stats.getKilledHunter(), 2);
}

TEST_F(RunStatisticsTest, BonusesAndTricksCountEveryPickupWhateverTheKey) {
  int a = 0, b = 0;
  // Bonus and trick counting only compare keys and never read them, so any address serves as a
  // key.
  stats.countBonus(reinterpret_cast<const ItemRunner*>(&a));
  stats.countBonus(reinterpret_cast<const ItemRunner*>(&a));
  stats.countBonus(reinterpret_cast<const ItemRunner*>(&b));
  stats.countTrick(reinterpret_cast<const TriggerRunnerTrick*>(&b));
  EXPECT_EQ(stats.getBonuses(), 3);
  EXPECT_EQ(stats.getTricks(), 1);
  // An empty tally sums to 0.
  EXPECT_EQ(RunStatistics().getCoins(), 0);
}

TEST_F(RunStatisticsTest, DeleteStatsFileRemovesStatsDatAndToleratesItsAbsence) {
  // A second file is placed to check that only Stats.dat is removed.
  host().files["Stats.dat"].bytes = "old";
  host().files["Other.dat"].bytes = "kept";
  deleteStatsFile();
  EXPECT_EQ(host().files.count("Stats.dat"), 0u);
  EXPECT_EQ(host().files.count("Other.dat"), 1u);
  // Deleting again, with the file already gone, must not fail the test.
  deleteStatsFile();
}

class BodyStatisticsTest : public HumanTest {};

TEST_F(BodyStatisticsTest, OnlyThePlayersStatisticsReachTheProfileWhenItsBodyGoes) {
  // Lifetime totals are read first, so the checks compare what was added, not absolute values.
  UserRecord& record = *UserRecord::current();
  const int32_t jumps = record.jumps, deaths = record.deaths, fromHunter = record.deathsFromHunter,
                boneBreak = record.deathBoneBreak;
  Move jump("jump");
  jump.setSubType(1);
  // The second argument marks the player; only that body's statistics are expected to reach the
  // record.
  ModelHuman& playerBody = human(participant("Runner", true));
  ModelHuman& pursuerBody = human(participant("Bot", false));
  playerBody.statistics().countMove(&jump);
  pursuerBody.statistics().countMove(&jump);
  // The player ends with 4, then 2; only the first end is tallied, so it gets a hunter death and
  // no bone-break.
  playerBody.setEndCode(4);
  playerBody.setEndCode(2);
  pursuerBody.setEndCode(2);
  EXPECT_EQ(pursuerBody.statistics().getDeathBoneBreak(), 1);
  EXPECT_EQ(playerBody.statistics().getDeathBoneBreak(), 0) << "only the first end code of a run counts";
  // Destroying the bodies is the step that adds the player's statistics to the record.
  humans_.clear();
  EXPECT_EQ(record.jumps, jumps + 1);
  EXPECT_EQ(record.deaths, deaths + 1);
  EXPECT_EQ(record.deathsFromHunter, fromHunter + 1);
  EXPECT_EQ(record.deathBoneBreak, boneBreak) << "the pursuer's death never counts";
}

}  // namespace
