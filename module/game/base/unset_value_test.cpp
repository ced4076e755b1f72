/*
 * Checks isUnsetValue over floats around the 3.4e37 limit. Only values strictly above it, infinity
 * included, count as unset; negatives and NaN do not.
 */
#include "module/game/base/unset_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(UnsetValueTest, OnlyValuesAboveTheLimitAreUnset) {
  const struct {
    float value;
    bool unset;
  } cases[] = {
      {float(kUnsetValue), true},
      {std::numeric_limits<float>::infinity(), true},
      {4.0e37f, true},
      {1.0e37f, false},
      {3.4e37f, false},
      {-3.4e38f, false},
      {-std::numeric_limits<float>::infinity(), false},
      {std::numeric_limits<float>::quiet_NaN(), false},
      {0.0f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUnsetValue(c.value), c.unset) << c.value;
}

}  // namespace
