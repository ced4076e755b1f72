/*
 * Checks the small run-time helpers: time from the fake host's UTC millisecond clock, the seeded
 * random generator, float maths done in double, rounding half up, and thin string and memory
 * forwarders. Only the time test uses the fixture's host.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

class CrtMiscTest : public ModuleTest {};

TEST_F(CrtMiscTest, TimeComesFromTheHostsUtcClock) {
  host().utcMs = 1500;
  int64_t stored = 0;
  // 1500 ms truncates to 1 second.
  EXPECT_EQ(qkcrt::time(&stored), 1);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(qkcrt::time(nullptr), 1);
  qkcrt::timeval value{};
  // The zone starts non-zero, so clearing it to zero shows.
  qkcrt::timezone zone{-60, 1};
  EXPECT_EQ(qkcrt::gettimeofday(&value, &zone), 0);
  EXPECT_EQ(value.tv_sec, 1);
  // (1500 % 1000) * 1000 = 500000 microseconds.
  EXPECT_EQ(value.tv_usec, 500000);
  EXPECT_EQ(zone.tz_minuteswest, 0);
  EXPECT_EQ(zone.tz_dsttime, 0);
  host().utcMs = 1700000000123LL;
  EXPECT_EQ(qkcrt::time(nullptr), 1700000000);
}

TEST(CrtNumbers, RandIsTheSeededLinearCongruentialGenerator) {
  qkcrt::srand(1);
  // With seed 1 the state becomes 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
  EXPECT_EQ(qkcrt::rand(), 41);
  EXPECT_EQ(qkcrt::rand(), 18467);
  EXPECT_EQ(qkcrt::rand(), 6334);
  qkcrt::srand(1);
  EXPECT_EQ(qkcrt::rand(), 41);
}

TEST(CrtNumbers, FloatMathsGoesThroughDouble) {
  EXPECT_EQ(qkcrt::acosf(1.0f), 0.0f);
  EXPECT_EQ(qkcrt::powf(2.0f, 10.0f), 1024.0f);
  EXPECT_EQ(qkcrt::sqrtf(2.25f), 1.5f);
  EXPECT_EQ(qkcrt::fabsf(-3.5f), 3.5f);
  EXPECT_EQ(qkcrt::fmodf(7.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(qkcrt::cosf(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(qkcrt::sinf(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(qkcrt::tanf(0.0f), 0.0f);
  const struct {
    float in, out;
  } rows[] = {{2.5f, 3.0f}, {-2.5f, -2.0f}, {0.49999997f, 0.0f}, {-0.5f, 0.0f}, {7.0f, 7.0f}, {1.4f, 1.0f}};
  for (const auto& row : rows) EXPECT_EQ(QkRoundHalfUp(row.in), row.out) << row.in;
}

TEST(CrtNumbers, SmallForwarders) {
  EXPECT_EQ(qkcrt::raise(2), 0);
  EXPECT_EQ(qkcrt::raise(11), -1);
  EXPECT_EQ(qkcrt::stricmp("Tolvane", "tOLVANE"), 0);
  EXPECT_LT(qkcrt::stricmp("a", "B"), 0);
  char buffer[8];
  // snprintf returns 9, the full length of "12-abcdef", though only 7 characters and the
  // terminator fit.
  EXPECT_EQ(qkcrt::snprintf(buffer, sizeof buffer, "%d-%s", 12, "abcdef"), 9);
  EXPECT_STREQ(buffer, "12-abcd");
  int words[4] = {1, 2, 3, 4};
  EXPECT_EQ(QkMemClear(words, sizeof words), 0);
  for (int word : words) EXPECT_EQ(word, 0);
  // Copying 4 bytes includes the terminator.
  EXPECT_EQ(qkcrt::memcpy(buffer, "xyz", 4), buffer);
  EXPECT_STREQ(buffer, "xyz");
}

}  // namespace
