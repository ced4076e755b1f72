/*
 * Checks the host's strtol, strtoul and strtod replacements against tables of text, base, expected
 * value and end offset. The end offset is the distance of the returned end pointer from the start
 * of the text. Every row goes through the same loop. Values are held as int64_t so one row type
 * covers both signed and unsigned readers; the ULong loop casts them back to uint32_t before
 * comparing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "qvo_string.h"

namespace {

struct IntCase {
  const char* text;
  int base;
  int64_t value;
  long end;  // offset of the end pointer
};

TEST(NumberReadersTest, StrToLong) {
  // The last wrap-around rows reduce modulo 2^32: 2147483648 is 2^31 and reads as INT32_MIN, and
  // 4294967297 is 2^32 + 1 and reads as 1.
  const IntCase cases[] = {
      {"  42x", 10, 42, 4},
      {"-+5", 10, -5, 3},
      {"+-5", 10, 0, 1},
      {"0x1f", 0, 31, 4},
      {"0X1F", 16, 31, 4},
      {"1f", 16, 31, 2},
      {"017", 0, 15, 3},
      {"089", 0, 0, 1},
      {"0xg", 0, 0, 2},  // the "0x" is taken even without a digit after it
      {"z", 36, 35, 1},
      {"Zz", 36, 35 * 36 + 35, 2},
      {"2147483648", 10, INT32_MIN, 10},
      {"4294967297", 10, 1, 10},
      {"-1", 10, -1, 2},
      {"abc", 10, 0, 0},
      {"  abc", 10, 0, 2},  // the end stops at the first non-digit
      {"", 10, 0, 0},
  };
  for (const IntCase& c : cases) {
    char* end = nullptr;
    EXPECT_EQ(qvoStrToLong(c.text, &end, c.base), c.value) << c.text << " base " << c.base;
    EXPECT_EQ(end - c.text, c.end) << c.text << " base " << c.base;
  }
}

TEST(NumberReadersTest, StrToULong) {
  const IntCase cases[] = {
      {"-1", 10, 0xFFFFFFFF, 2},
      {"  +7", 10, 7, 4},
      {"--1", 10, 0, 1},
      {"0x1F", 0, 31, 4},
      {"0xg", 0, 0, 1},  // no hex digit: "0" is octal, "x" ends it
      {"017", 0, 15, 3},
      {"0x1F", 16, 0, 1},  // base 16 does not skip "0x"
      {"fF", 16, 255, 2},
      {"g", 17, 0, 0},  // only 0-9, a-f, A-F are digits
      {"4294967296", 10, 0, 10},
      {"101", 2, 5, 3},
  };
  for (const IntCase& c : cases) {
    char* end = nullptr;
    EXPECT_EQ(qvoStrToULong(c.text, &end, c.base), static_cast<uint32_t>(c.value))
        << c.text << " base " << c.base;
    EXPECT_EQ(end - c.text, c.end) << c.text << " base " << c.base;
  }
}

TEST(NumberReadersTest, StrToDouble) {
  // The 9 is the 60th fraction digit, one past the table. It is consumed, so the end lands at the
  // string's size, but the value stays 0.0.
  const std::string sixtyDigits = "0." + std::string(59, '0') + "9";
  struct DoubleCase {
    const char* text;
    double value;
    long end;
  } const cases[] = {
      {"1.5", 1.5, 3},
      {"  -2.25e1", -22.5, 9},
      {"+.5", 0.5, 3},
      {"5.", 5.0, 2},
      {"1e", 1.0, 1},
      {"1e+", 1.0, 1},
      {"1E-2x", 0.01, 4},
      {"25e-1", 2.5, 5},
      {"1e308", 1e308, 5},
      {"1e400", HUGE_VAL, 5},
      {"1e1000", DBL_MAX, 6},
      {"0e1000", DBL_MAX, 6},
      {"1e-1000", 0.0, 7},
      {"0x10", 0.0, 1},
      {sixtyDigits.c_str(), 0.0, static_cast<long>(sixtyDigits.size())},
      {"abc", 0.0, 0},
      {"nan", 0.0, 0},
      {"-", 0.0, 0},
  };
  for (const DoubleCase& c : cases) {
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(qvoStrToDouble(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.end) << c.text;
  }
  // Hundreds of the exponent are applied as 1e100 factors.
  const double tiny = qvoStrToDouble("1e-320", nullptr);
  EXPECT_GT(tiny, 0.0);
  // A subnormal has too few significant bits to match exactly, so a relative tolerance of 1e-3 is
  // used.
  EXPECT_NEAR(tiny / 1e-320, 1.0, 1e-3);
  EXPECT_DOUBLE_EQ(qvoStrToDouble("1.5e250", nullptr), 1.5e250);

  // "-" only negates a nonzero result.
  EXPECT_FALSE(std::signbit(qvoStrToDouble("-0", nullptr)));
  EXPECT_EQ(qvoStrToDouble("-1e1000", nullptr), -DBL_MAX);
}

TEST(NumberReadersTest, NullText) {
  // end starts non-null so the test can see that a null text overwrites it with null.
  char* end = reinterpret_cast<char*>(1);
  EXPECT_EQ(qvoStrToLong(nullptr, &end, 10), 0);
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ(qvoStrToULong(nullptr, nullptr, 10), 0u);
  EXPECT_EQ(qvoStrToDouble(nullptr, nullptr), 0.0);
}

}  // namespace
