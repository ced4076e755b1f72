/*
 * Checks qvoDescriptorIndex at a table's edges, at INT_MIN and INT_MAX, and on an empty table.
 */
#include "host/core/util/descriptor_table.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// INT_MAX against base INT_MIN lies 4294967295 away, past count 4096, so it gets -1 without
// overflowing.
TEST(DescriptorIndex, OnlyDescriptorsOfTheTableHaveAnIndex) {
  struct Case {
    int32_t descriptor, base, count;
    int expected;
  } cases[] = {
      {1000, 1000, 32, 0},      {1031, 1000, 32, 31},           {999, 1000, 32, -1},     {1032, 1000, 32, -1},
      {INT_MIN, 1000, 32, -1},  {INT_MIN + 1000, 1000, 32, -1}, {INT_MAX, 1000, 32, -1}, {INT_MAX, INT_MAX, 1, 0},
      {INT_MIN, INT_MIN, 2, 0}, {INT_MAX, INT_MIN, 4096, -1},   {-1, 0, 32, -1},         {5, 5, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvoDescriptorIndex(c.descriptor, c.base, c.count), c.expected)
        << c.descriptor << " in " << c.base << "+" << c.count;
}

}  // namespace
