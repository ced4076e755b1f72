// Splitting, number lists, colours and number texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "module/game/base/number_text.h"
#include "module/game/base/text_utils.h"

namespace {

using Texts = std::vector<std::string>;

// Table of texts and separators with the exact pieces expected, covering empty pieces,
// multi-character separators and an empty separator.
TEST(TextUtilsTest, SplitAppendsEveryPieceBetweenSeparators) {
  struct Case {
    const char* text;
    const char* separator;
    Texts pieces;
  } cases[] = {
      {"|a", "|", {"", "a"}},
      {"|", "|", {"", ""}},
      {"abc", "|", {"abc"}},
      {"a::b::", "::", {"a", "b", ""}},
      {"a:b", "::", {"a:b"}},
      {":", "::", {":"}},            // fewer characters left than the separator
      {"a::::b", "::", {"a", "", "b"}},
      {"a|b", "", {"a|b"}},          // an empty separator gives the whole text
      {"", "", {""}},
  };
  // Each case splits into a fresh list, so only the pieces of that text are compared.
  for (const Case& c : cases) {
    Texts pieces;
    splitString(c.text, c.separator, pieces);
    EXPECT_EQ(pieces, c.pieces) << '"' << c.text << "\" at \"" << c.separator << '"';
  }
}

// Pieces go after the existing entry rather than replacing it.
TEST(TextUtilsTest, SplitAppendsToWhatTheListHolds) {
  Texts pieces = {"kept"};
  splitString("x|y", "|", pieces);
  EXPECT_EQ(pieces, (Texts{"kept", "x", "y"}));
}

TEST(TextUtilsTest, FloatListsReadTheLeadingNumberOfEachText) {
  // Both "" and "abc" read as 0, and "3e2x" stops at the x after 300. "0x10" stops after its
  // leading 0, since hexadecimal forms are not read.
  const std::vector<float> numbers = parseFloatList({"1.5", "-2", "", "abc", "3e2x", " 0.25", "0x10"});
  EXPECT_EQ(numbers, (std::vector<float>{1.5f, -2.0f, 0.0f, 0.0f, 300.0f, 0.25f, 0.0f}));
  EXPECT_TRUE(parseFloatList({}).empty());
}

// The first two characters are skipped, and each of the three fields is two characters read in
// base 16.
TEST(TextUtilsTest, ColoursReadTwoHexDigitsAtPositionsTwoFourAndSix) {
  struct Case {
    const char* text;
    int red, green, blue;
  } cases[] = {
      {"0x00ff7F", 0, 255, 127},
      {"0xabcdef99", 0xab, 0xcd, 0xef},  // longer texts: the rest is ignored
      {"##102030", 0x10, 0x20, 0x30},    // the first two characters are not read
      {"0x1G2030", 1, 0x20, 0x30},       // a field stops at its first non-digit
      {"0xG12030", 0, 0x20, 0x30},
      {"0xFF800", 0, 0, 0},              // seven characters
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ColorBytes colour = parseColorHex(c.text);
    EXPECT_EQ(colour.red, c.red) << c.text;
    EXPECT_EQ(colour.green, c.green) << c.text;
    EXPECT_EQ(colour.blue, c.blue) << c.text;
  }
}

// The limits check that the sign and every digit of the widest values are written.
TEST(TextUtilsTest, IntegersAsText) {
  EXPECT_EQ(intToText(0), "0");
  EXPECT_EQ(intToText(-42), "-42");
  EXPECT_EQ(intToText(INT32_MAX), "2147483647");
  EXPECT_EQ(intToText(INT32_MIN), "-2147483648");
}

// The cases cross the switch to exponent form: at six significant digits, 123456 stays as is but
// 1234567 becomes 1.23457e+06, and 0.00001 falls below the 1e-4 limit. double(0.1f) also rounds
// back to "0.1" at six digits.
TEST(TextUtilsTest, DoublesAsATextStreamWritesThem) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {100, "100"},          {0.5, "0.5"},       {-2.25, "-2.25"},   {1234567, "1.23457e+06"}, {123456, "123456"},
      {0.0001, "0.0001"},    {0.00001, "1e-05"}, {1.0 / 3, "0.333333"}, {double(0.1f), "0.1"},   {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(doubleToText(c.value), c.text) << c.text;
}

// Integers saturate at both ends, and white space before the sign is skipped. A sign with no
// digits, or with a space after it, reads 0, and nullptr reads 0 too.
TEST(TextUtilsTest, LeadingNumbersAsTheCConversionsReadThem) {
  struct IntCase {
    const char* text;
    int32_t value;
  } ints[] = {
      {"2147483647", INT32_MAX},  {"2147483648", INT32_MAX},   {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN}, {"\t\n -0012x", -12},       {"+", 0},
      {"- 5", 0},                 {"123456789012345678901234567890", INT32_MAX},
  };
  for (const IntCase& c : ints) EXPECT_EQ(leadingInt32(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(leadingInt32(nullptr), 0);

  // An exponent without digits is dropped, so "1e" is 1, and the comma is no decimal mark.
  // Overflow gives plus or minus HUGE_VAL and underflow gives 0, while hex forms read only their
  // leading 0.
  struct DoubleCase {
    const char* text;
    double value;
  } doubles[] = {
      {".5", 0.5}, {"5.", 5.0}, {"-1e-2", -0.01}, {"1e", 1.0}, {"1,5", 1.0}, {"1e999", HUGE_VAL},
      {"-1e999", -HUGE_VAL}, {"1e-999", 0.0}, {"0x1p3", 0.0}, {"-0X10", 0.0}, {"inf", HUGE_VAL},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(leadingDouble(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(leadingDouble(nullptr), 0.0);
}

}  // namespace
