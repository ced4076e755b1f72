/*
 * Runs each conversion over tables of input, length (-1: through the NUL), expected output and
 * return value. Output arrays are pre-filled with a guard that must survive just after the
 * expected output, so stray writes fail. Successful rows are converted again with a null output to
 * check that counting alone gives the same number, and separate tests cut the output size short.
 */
#include <gtest/gtest.h>

#include <string>

#include "qvo_string.h"

namespace {

constexpr char16_t R = 0xFFFD;

struct ToUtf16Case {
  std::string bytes;
  int length;  // -1: up to and including the NUL
  std::u16string units;
  // -1 for failure; units then hold what was written before it.
  int result;
};

TEST(UtfTest, Utf8ToUtf16) {
  using namespace std::string_literals;
  const ToUtf16Case cases[] = {
      {"\xC3\xA9\x00"s, -1, u"\u00E9\0"s, 2},
      {"A", 1, u"A", 1},
      {"", 0, u"", 0},
      {"\xC0\x80", 2, {R}, 1},  // overlong
      {"\xC1\xBF", 2, {R}, 1},
      {"\xC2\x80", 2, u"\u0080", 1},
      {"\xDF\xBF", 2, u"\u07FF", 1},
      {"\xF0\x9F\x98\x80", 4, {R}, 1},  // beyond 16 bits
      {"\xF0\x9F\x41", 3, {R, u'A'}, 2},
      {"\xF8\x88\x80\x80\x80", 5, {R}, 1},
      {"\xFC\x84\x80\x80\x80\x80", 6, {R}, 1},
      {"\x80\xBF", 2, {R, R}, 2},  // lone continuation bytes
      {"\xFE\xFF", 2, {R, R}, 2},
      {"\xC3\x41", 2, {R, u'A'}, 2},
      {"\xE2\x82\xAC", 3, u"\u20AC", 1},
      {"\xE0\x80\x80", 3, {R}, 1},  // overlong
      {"\xE0\xA0\x80", 3, u"\u0800", 1},
      {"\xED\xA0\x80", 3, {0xD800}, 1},  // surrogate values pass through
      {"\xE2\x82\x41", 3, {R, u'A'}, 2},
      {"\xE2\x41", 2, {R, u'A'}, 2},
      {"\xC3", 1, {R}, -1},  // cut off by the length
      {"ab\xE2\x82", 4, {u'a', u'b', R}, -1},
      {"\xE2", 1, {R}, -1},
      {"\xE2\x00"s, -1, {R, 0}, 2},  // the NUL is no continuation
  };
  for (const ToUtf16Case& c : cases) {
    char16_t out[16];
    // 0x7777 marks units the call must not write.
    for (char16_t& u : out) u = 0x7777;
    const int result = qvoUtf8ToUtf16(c.bytes.c_str(), c.length, out, 16);
    EXPECT_EQ(result, c.result) << testing::PrintToString(c.bytes);
    EXPECT_EQ(std::u16string(out, c.units.size()), c.units) << testing::PrintToString(c.bytes);
    EXPECT_EQ(out[c.units.size()], 0x7777) << testing::PrintToString(c.bytes);
    // Counting with a null output ignores outSize, so 0 must not limit it.
    if (c.result >= 0) {
      EXPECT_EQ(qvoUtf8ToUtf16(c.bytes.c_str(), c.length, nullptr, 0), c.result)
          << "counting " << testing::PrintToString(c.bytes);
    }
  }
}

TEST(UtfTest, Utf8ToUtf16OutputSize) {
  char16_t out[4] = {0x7777, 0x7777, 0x7777, 0x7777};
  // 'a' and 'b' fill the two units, 'c' fails with -1 and out[2] stays unwritten.
  EXPECT_EQ(qvoUtf8ToUtf16("abc", 3, out, 2), -1);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[1], u'b');
  EXPECT_EQ(out[2], 0x7777);
  EXPECT_EQ(qvoUtf8ToUtf16("ab", 2, out, 2), 2);
  EXPECT_EQ(qvoUtf8ToUtf16("ab", -1, out, 2), -1);  // the NUL does not fit
  EXPECT_EQ(qvoUtf8ToUtf16("a", 1, out, 0), -1);
  // A null source gives 0, not the -1 of a failure.
  EXPECT_EQ(qvoUtf8ToUtf16(nullptr, -1, out, 4), 0);
}

struct ToUtf8Case {
  std::u16string units;
  int count;
  std::string bytes;
  int result;
};

TEST(UtfTest, Utf16ToUtf8) {
  using namespace std::string_literals;
  // Rows cover each boundary of the 1-, 2- and 3-byte forms: 0x7F/0x80, 0x7FF/0x800 and 0xFFFF.
  const ToUtf8Case cases[] = {
      {u"\u20AC", 1, "\xE2\x82\xAC", 3},
      {u"A", 1, "A", 1},
      {u"\u007F", 1, "\x7F", 1},
      {u"\u0080", 1, "\xC2\x80", 2},
      {u"\u07FF", 1, "\xDF\xBF", 2},
      {u"\u0800", 1, "\xE0\xA0\x80", 3},
      {u"\uFFFF", 1, "\xEF\xBF\xBF", 3},
      {u"\U0001F600", 2, "\xED\xA0\xBD\xED\xB8\x80", 6},  // a pair, unit by unit
      {u"a\u00E9", -1, "a\xC3\xA9\x00"s, 4},
      {u"", 0, "", 0},
  };
  for (const ToUtf8Case& c : cases) {
    char out[16];
    for (char& b : out) b = '#';
    EXPECT_EQ(qvoUtf16ToUtf8(c.units.c_str(), c.count, out, 16), c.result)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
    EXPECT_EQ(out[c.bytes.size()], '#');
    EXPECT_EQ(qvoUtf16ToUtf8(c.units.c_str(), c.count, nullptr, 0), c.result);
  }
}

TEST(UtfTest, Utf16ToUtf8OutputSize) {
  char out[4] = {'#', '#', '#', '#'};
  // 'A' takes 1 of the 3 bytes; the remaining 2 are too few, so nothing of the euro is written.
  EXPECT_EQ(qvoUtf16ToUtf8(u"A\u20AC", 2, out, 3), -1);  // the euro needs 3 more
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], '#');
  EXPECT_EQ(qvoUtf16ToUtf8(u"A\u20AC", 2, out, 4), 4);
  EXPECT_EQ(qvoUtf16ToUtf8(nullptr, -1, out, 4), 0);
}

}  // namespace
