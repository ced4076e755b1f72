// Condition records: ranges with open bounds compared as floats, and the
// corner as read from a condition element.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <limits>
#include <optional>

#include "module/game/base/unset_value.h"
#include "module/game/body/moves/condition_set.h"
#include "module/game/body/moves/move_condition.h"

namespace {

// Builds a Width condition with no corner. An absent bound becomes kUnsetValue, which marks it
// open.
MoveCondition conditionOf(std::optional<double> min, std::optional<double> max) {
  Point3D range;
  range.set(min.value_or(kUnsetValue), max.value_or(kUnsetValue), 0.0);
  return MoveCondition("Width", "H", 0, range, -1);
}

TEST(MoveConditionTest, RangesIncludeBothEndsAndUnsetBoundsAreOpen) {
  // kHuge is finite but lies past every closed bound in the table, so it probes open ends without
  // depending on infinity.
  constexpr float kHuge = 1.0e30f;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    std::optional<double> min, max;
    float value;
    bool accepted;
  } cases[] = {
      {10, 20, 10.0f, true},
      {10, 20, 20.0f, true},
      {10, 20, 9.99f, false},
      {10, 20, 20.01f, false},
      {{}, {}, kHuge, true},
      {{}, {}, -kHuge, true},
      {{}, {}, -kInfinity, true},
      {{}, 5, -1000.0f, true},
      {{}, 5, 5.0f, true},
      {{}, 5, 5.5f, false},
      {2, {}, 2.0f, true},
      {2, {}, 1.99f, false},
      {2, {}, kHuge, true},
      {4.0e37, {}, -kHuge, true},   // above 3.4e37: open
      {{}, 1.0e38, kHuge, true},    // open too
      {{}, 3.0e37, 3.1e37f, false}, // a real bound below the limit
      {-3.4e38, {}, -3.4e38f, true},
      {-3.4e38, {}, -kInfinity, false},  // an explicit -3.4e38 is a real bound
      {{}, 0.1, 0.1f, true},        // the bound is narrowed to float first
      {0.1, {}, 0.1f, true},
      {10, 20, std::numeric_limits<float>::quiet_NaN(), false},
  };
  // Each row builds a fresh condition. On failure the message prints both bounds, with open ones
  // shown as kUnsetValue, and the value tested.
  for (const auto& c : cases) {
    EXPECT_EQ(conditionOf(c.min, c.max).inRange(c.value), c.accepted)
        << "[" << c.min.value_or(kUnsetValue) << ", " << c.max.value_or(kUnsetValue) << "] " << c.value;
  }
}

TEST(MoveConditionTest, ConditionElementsGiveTheirMetricSetRangeCornerAndSubType) {
  pugi::xml_document document;
  // The last element's Type "h" does not match the set name "H" in case, and the test expects only
  // three conditions, so that element is left out.
  ASSERT_TRUE(document.load_string(R"(<Jump>
      <DeltaX Type="H" Min="-5" Max="5" Corner="2" SubType="3"/>
      <Width Type="H"/>
      <Height Type="H" Corner="-3"/>
      <Height Type="h" Corner="1"/>
    </Jump>)"));
  // The set is named "H" and takes its conditions from the children of the Jump element.
  const ConditionSet set("H", document.child("Jump"));
  EXPECT_EQ(set.name(), "H");
  ASSERT_EQ(set.conditions().size(), 3u);
  const MoveCondition& deltaX = set.conditions()[0];
  EXPECT_EQ(deltaX.metric(), "DeltaX");
  EXPECT_EQ(deltaX.setName(), "H");
  EXPECT_EQ(deltaX.range().x, -5.0);
  EXPECT_EQ(deltaX.range().y, 5.0);
  EXPECT_EQ(deltaX.getCorner(), 2);
  EXPECT_EQ(deltaX.subType(), 3);
  const MoveCondition& width = set.conditions()[1];
  // Width gives no Min or Max, so both ends of its range are expected to hold the unset marker,
  // leaving it open on both sides.
  EXPECT_EQ(width.range().x, kUnsetValue);
  EXPECT_EQ(width.range().y, kUnsetValue);
  EXPECT_EQ(width.getCorner(), -1) << "absent";
  EXPECT_EQ(width.subType(), 0);
  // A corner of -3 lies outside 0..3 but is kept as read; it is neither clamped nor turned into
  // -1.
  EXPECT_EQ(set.conditions()[2].getCorner(), -3) << "sign-extended";
}

}  // namespace
