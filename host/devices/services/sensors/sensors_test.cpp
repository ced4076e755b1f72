// The absent sensors and the high-resolution timer, reached through the
// registry as the game reaches them.
#include "host/devices/services/sensors/sensors.h"

#include <gtest/gtest.h>

#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"

namespace {

using callbacks_test::hostCall;

// The host fixture, through which hostCall runs the registry calls.
class SensorsTest : public callbacks_test::HostTest {};

TEST_F(SensorsTest, LocationIsUnavailableUnderBothNames) {
  // A null table of size 0 only asks whether the extension loads; locationInit returning 1 makes
  // both names answer 1.
  for (const char* name : {QVO_LOCATION_EXT_NAME, QVO_LOCATION_ALIAS_NAME})
    EXPECT_EQ(hostCall([&] { return qvoExtGet(name, nullptr, 0); }), 1) << name;
}

TEST_F(SensorsTest, TheCompassIsAvailableAndNeverHasAHeading) {
  void* table[QVO_COMPASS_FUNCTION_COUNT] = {};
  // The alias loads first. The main name then fills the game's table, whose size is given in
  // bytes.
  ASSERT_EQ(hostCall([&] { return qvoExtGet(QVO_COMPASS_ALIAS_NAME, nullptr, 0); }), 0);
  ASSERT_EQ(hostCall([&] { return qvoExtGet(QVO_COMPASS_EXT_NAME, table, sizeof table); }), 0);
  // Slot 2 is qvoCompassGetHeading, called before any start.
  EXPECT_EQ(reinterpret_cast<int32_t (*)()>(table[2])(), -1) << "through the game's table";
  int32_t record[4] = {7, 7, 7, 7};
  EXPECT_EQ(qvoCompassGetHeading(), -1);
  EXPECT_EQ(qvoCompassStart(), 0);
  EXPECT_EQ(qvoCompassGetHeading(), -1);
  // Even after a start the heading is the no-heading marker, so the record call fails.
  EXPECT_EQ(qvoCompassGetHeadingRecord(record), 1);
  EXPECT_EQ(record[0], 7) << "nothing copied";
  qvoCompassStop();
  // After the stop, a null record still gives 1 rather than a crash.
  EXPECT_EQ(qvoCompassGetHeadingRecord(nullptr), 1);
}

TEST_F(SensorsTest, TheTimerCountsNanosecondsAndRunsWithoutTheLockFlag) {
  using Clock = uint64_t (*)();
  Clock table[1] = {};
  ASSERT_EQ(hostCall([&] { return qvoExtGet(QVO_HIGH_RES_TIMER_EXT_NAME, table, sizeof table); }), 0);
  // Looks the record up by the folded hash of the timer's name.
  const qvoExtRecord* record = qvoExtFindRecord(qvoHashNameFolded(QVO_HIGH_RES_TIMER_EXT_NAME));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->flags, nullptr);
  EXPECT_EQ(record->flags[0], QVO_HIGH_RES_TIMER_FLAGS);
  const uint64_t first = table[0]();
  const uint64_t second = table[0]();
  // Two reads in a row must not go backwards, and the clock is already above zero.
  EXPECT_GE(second, first);
  EXPECT_GT(first, 0u);
}

TEST_F(SensorsTest, LocationFunctionsAnswerAsAnAbsentService) {
  // Not reachable through the registry; called directly they still behave.
  EXPECT_EQ(qvoLocationMinusOne(), -1);
  // Without a start, Get records nothing and returns 1; Stop returns 1 for a stop with no start.
  EXPECT_EQ(qvoLocationGet(nullptr), 1);
  EXPECT_EQ(qvoLocationStop(), 1);
  EXPECT_EQ(qvoLocationSetFlag(1), 1);
}

}  // namespace
