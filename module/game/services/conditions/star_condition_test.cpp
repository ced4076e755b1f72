// Star conditions judging a run's result, built from their elements.
#include "module/game/services/conditions/star_condition.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Parse failures are reported without stopping the test, and the caller owns the document, so
// every case gets a fresh one.
std::unique_ptr<StarCondition> condition(pugi::xml_document& document, const std::string& xml) {
  EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
  return createStarCondition(document.first_child());
}

// One row: the condition's element text, a result, and whether check must hold for it.
struct CheckCase {
  const char* element;
  RunResult result;
  bool met;
};

// Each helper sets only the fields one kind reads; the rest keep RunResult's zero defaults.
RunResult bonuses(int32_t taken, int32_t total) {
  RunResult result;
  result.bonusesTaken = taken;
  result.bonusesTotal = total;
  return result;
}
RunResult tricks(int32_t done, int32_t total) {
  RunResult result;
  result.tricksDone = done;
  result.tricksTotal = total;
  return result;
}
RunResult points(int32_t collected, int32_t total) {
  RunResult result;
  result.points = collected;
  result.pointsTotal = total;
  return result;
}
RunResult time(int32_t ms) {
  RunResult result;
  result.timeMs = ms;
  return result;
}
RunResult completed(int32_t value) {
  RunResult result;
  result.completed = value;
  return result;
}

TEST(StarConditionTest, EachKindJudgesItsFields) {
  // The wrap rows trace as follows. 0 − INT32_MIN wraps to INT32_MIN, which 0 exceeds. INT32_MIN −
  // 1 wraps to INT32_MAX, which 0 misses. INT32_MAX − (−1) wraps to INT32_MIN, which tricksDone
  // equals. For Completed, 0x101 has low byte 1 and 0x100 has low byte 0.
  const CheckCase cases[] = {
      {R"(<Bonuses Mistakes="2"/>)", bonuses(8, 10), true},
      {R"(<Bonuses Mistakes="2"/>)", bonuses(7, 10), false},
      {R"(<Bonuses/>)", bonuses(10, 10), true},
      {R"(<Bonuses/>)", bonuses(9, 10), false},
      {R"(<Tricks Mistakes="1"/>)", tricks(4, 5), true},
      {R"(<Tricks Mistakes="1"/>)", tricks(3, 5), false},
      {R"(<Points Mistakes="50"/>)", points(950, 1000), true},
      {R"(<Points Mistakes="50"/>)", points(949, 1000), false},
      // Only its own fields count: bonuses do not make a points star.
      {R"(<Points/>)", bonuses(10, 10), true},
      {R"(<Points/>)",
       [] {
         // With pointsTotal 1 and no points the threshold is 1, so the row fails; the row before
         // passes only because both point fields are 0.
         RunResult r = bonuses(10, 10);
         r.pointsTotal = 1;
         return r;
       }(),
       false},
      {R"(<Time Max="60000"/>)", time(60000), true},
      {R"(<Time Max="60000"/>)", time(60001), false},
      {R"(<Time/>)", time(0), true},
      {R"(<Time/>)", time(1), false},
      {R"(<Time/>)", time(-5), true},
      {R"(<Completed/>)", completed(0), false},
      {R"(<Completed/>)", completed(1), true},
      // Only the low byte is read.
      {R"(<Completed/>)", completed(0x101), true},
      {R"(<Completed/>)", completed(0x100), false},
      {R"(<Completed/>)", completed(2), false},
      // Extreme allowances wrap around as 32-bit subtractions do.
      {R"(<Bonuses Mistakes="-2147483648"/>)", bonuses(0, 0), true},
      {R"(<Bonuses Mistakes="1"/>)", bonuses(0, INT32_MIN), false},
      {R"(<Tricks Mistakes="-1"/>)", tricks(INT32_MIN, INT32_MAX), true},
      {R"(<Points Mistakes="99999999999"/>)", points(0, -2), false},
  };
  for (const CheckCase& c : cases) {
    pugi::xml_document document;
    const auto star = condition(document, c.element);
    // Stops before check would be called through a null condition.
    ASSERT_TRUE(star) << c.element;
    EXPECT_EQ(star->check(c.result), c.met) << c.element;
  }
}

// Each case must fail first and pass after satisfy. The whole struct is then compared byte for
// byte, so satisfy may change no other field; the static_assert on RunResult's size rules out
// padding bytes.
TEST(StarConditionTest, SatisfyChangesTheResultJustEnough) {
  struct Case {
    const char* element;
    RunResult start;
    RunResult expected;
  };
  // A Time with no Max has a limit of 0, so satisfy writes 0 − 100 = −100.
  const Case cases[] = {
      {R"(<Completed/>)", completed(0), completed(1)},
      {R"(<Bonuses Mistakes="2"/>)", bonuses(0, 10), bonuses(8, 10)},
      {R"(<Tricks Mistakes="1"/>)", tricks(0, 5), tricks(4, 5)},
      {R"(<Points Mistakes="3"/>)", points(0, 100), points(97, 100)},
      {R"(<Time Max="60000"/>)", time(90000), time(59900)},
      {R"(<Time/>)", time(5), time(-100)},
  };
  for (const Case& c : cases) {
    pugi::xml_document document;
    const auto star = condition(document, c.element);
    RunResult result = c.start;
    EXPECT_FALSE(star->check(result)) << c.element;
    star->satisfy(result);
    EXPECT_EQ(std::memcmp(&result, &c.expected, sizeof result), 0) << c.element;
    EXPECT_TRUE(star->check(result)) << c.element;
  }
  pugi::xml_document document;
  RunResult result;
  // INT32_MIN − 100 wraps to INT32_MAX − 99.
  condition(document, R"(<Time Max="-2147483648"/>)")->satisfy(result);
  EXPECT_EQ(result.timeMs, INT32_MAX - 99) << "the limit less 100 wraps";
}

// Only the exact case of each of the five names builds a condition; other names, including other
// section names, give null.
TEST(StarConditionTest, OnlyTheFiveExactNamesMakeAStarCondition) {
  for (const char* name : {"Completed", "Bonuses", "Tricks", "Points", "Time"}) {
    pugi::xml_document document;
    EXPECT_TRUE(condition(document, std::string("<") + name + "/>")) << name;
  }
  for (const char* name : {"completed", "TIME", "Stars", "Coins"}) {
    pugi::xml_document document;
    EXPECT_FALSE(condition(document, std::string("<") + name + "/>")) << name;
  }
}

TEST(StarConditionTest, EveryConditionCountsOnItsOwn) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(R"(<Stars><Completed/><Bonuses Mistakes="1"/><Time Max="1000"/></Stars>)"));
  std::vector<std::unique_ptr<StarCondition>> conditions;
  // All three names are known, so no null enters the list.
  for (pugi::xml_node child : document.first_child().children()) conditions.push_back(createStarCondition(child));

  // Bonuses 9 of 10 with one miss allowed passes. The run is not completed, and 5000 ms is over
  // the 1000 limit, so only one star counts.
  RunResult result = bonuses(9, 10);
  result.timeMs = 5000;
  EXPECT_EQ(countStarsEarned(conditions, result), 1) << "the second condition without the first";
  result.completed = 1;
  // The limit is inclusive, so 1000 ms passes and all three conditions count.
  result.timeMs = 1000;
  EXPECT_EQ(countStarsEarned(conditions, result), 3);
  EXPECT_EQ(countStarsEarned({}, result), 0);
}

}  // namespace
