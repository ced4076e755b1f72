/*
 * Exercises qvoStrScan case by case: integer bases and widths, literal matching, characters,
 * strings, scansets, %n, length modifiers, pointers, floats, UTF-8 decoding into char16_t, null
 * inputs and the allocating "a" forms. Targets are pre-filled with sentinels or guard neighbours,
 * so each test also proves which bytes the scanner did not write. The allocating tests run under a
 * fixture that brings the loader heap up before each test and down after it, and every block they
 * receive is released with qvoLoaderFree first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/core/memory/memory.h"
#include "host/core/text/scan.h"
#include "host/core/util/qvo_string.h"

namespace {

// One row per input and format; the target is expected to keep its INT32_MIN sentinel whenever
// result is not 1.
struct ScanIntCase {
  const char* text;
  const char* format;
  int result;
  int32_t value;  // meaningful when result is 1
};

TEST(ScanTest, SingleIntegers) {
  // Worked rows: "%3d" on "12345" stops after three digits, so 123; "4294967297" is 2^32 + 1, so
  // the 32-bit target keeps 1; "%u" on "-1" stores the bit pattern of -1.
  const ScanIntCase cases[] = {
      {"  42abc", "%d", 1, 42},
      {"-17", "%d", 1, -17},
      {"+17", "%d", 1, 17},
      {"0x1F", "%i", 1, 31},
      {"0X1f", "%i", 1, 31},
      {"017", "%i", 1, 15},
      {"-0x10", "%i", 1, -16},
      {"09", "%i", 1, 0},  // octal stops at 9
      {"0xg", "%i", 1, 0},
      {"ff", "%x", 1, 255},
      {"0XfF", "%X", 1, 255},
      {"0x", "%x", 1, 0},
      {"777", "%o", 1, 511},
      {"-1", "%u", 1, -1},
      {"12345", "%3d", 1, 123},
      {"4294967297", "%d", 1, 1},  // wraps, no overflow check
      {"", "%d", 0, 0},
      {"   ", "%d", 0, 0},
      {"+", "%d", 0, 0},
      {"- 5", "%d", 0, 0},
      {"abc", "%d", 0, 0},
      {"8", "%o", 0, 0},
      {"5", "%1$d", 1, 5},
      {"1 2", "%*d %d", 1, 2},
      {"5", "%k%d", 1, 5},
      {"7", "%q%d", 0, 0},  // "q" is a length; the "%" that follows is a literal
  };
  for (const ScanIntCase& c : cases) {
    // The sentinel shows whether a failed conversion left the target alone.
    int32_t value = INT32_MIN;
    const int result = qvoStrScan(c.text, c.format, &value);
    EXPECT_EQ(result, c.result) << c.format << " on \"" << c.text << "\"";
    EXPECT_EQ(value, c.result == 1 ? c.value : INT32_MIN) << c.format << " on \"" << c.text << "\"";
  }
}

TEST(ScanTest, NumberThenString) {
  int value = 0;
  char word[16] = {};
  // %d stops at 'a', and %s then starts right there without needing a blank.
  EXPECT_EQ(qvoStrScan("  42abc", "%d%s", &value, word), 2);
  EXPECT_EQ(value, 42);
  EXPECT_STREQ(word, "abc");
}

TEST(ScanTest, StopsWhereTheFormatStopsMatching) {
  int a = 0, b = 0;
  // ';' does not match ',', so scanning ends after one assignment and b keeps its value.
  EXPECT_EQ(qvoStrScan("1,2", "%d;%d", &a, &b), 1);
  // The format blank skips the input blank after "1", and %d skips the one before "2".
  EXPECT_EQ(qvoStrScan("1 , 2", "%d ,%d", &a, &b), 2);
  EXPECT_EQ(b, 2);
  // Input runs out before the second %d, so the count stays at 1.
  EXPECT_EQ(qvoStrScan("5", "%d%d", &a, &b), 1);
  EXPECT_EQ(qvoStrScan("5%", "%d%%", &a), 1);
  EXPECT_EQ(qvoStrScan("5 % 6", "%d %% %d", &a, &b), 2);
  EXPECT_EQ(b, 6);
  // No blank in the format: a blank in the input does not match "b".
  char c = 0;
  EXPECT_EQ(qvoStrScan("a b", "ab%c", &c), 0);
  EXPECT_EQ(qvoStrScan("ab", "a b%c", &c), 0);  // matched, then end of input
}

TEST(ScanTest, HighFormatBytesDoNotSkipBlanks) {
  int value = 0;
  EXPECT_EQ(qvoStrScan("\xe9" "5", " \xe9%d", &value), 1);
  EXPECT_EQ(value, 5);
  // Here the input blank is left unmatched, so 0xE9 meets a blank and nothing is assigned, while
  // an ASCII letter in the same place, below, gets past it.
  EXPECT_EQ(qvoStrScan(" \xe9" "5", " \xe9%d", &value), 0);
  EXPECT_EQ(qvoStrScan(" x5", " x%d", &value), 1);
}

TEST(ScanTest, Characters) {
  char pair[2] = {};
  EXPECT_EQ(qvoStrScan("abc", "%c%c", &pair[0], &pair[1]), 2);
  EXPECT_EQ(pair[0], 'a');
  EXPECT_EQ(pair[1], 'b');

  // Fewer than the width still counts as assigned; no NUL is stored.
  char five[6];
  // '#' fill marks every byte the scanner leaves untouched.
  std::memset(five, '#', sizeof five);
  EXPECT_EQ(qvoStrScan("ab", "%5c", five), 1);
  EXPECT_EQ(std::string(five, 6), "ab####");

  // "c" keeps blanks unless the format has a blank before it.
  char c = 0;
  EXPECT_EQ(qvoStrScan(" x", "%c", &c), 1);
  EXPECT_EQ(c, ' ');
  EXPECT_EQ(qvoStrScan(" x", " %c", &c), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(qvoStrScan("", "%c", &c), 0);
}

TEST(ScanTest, StringsStopAtBlanksAndWidth) {
  char a[8] = {}, b[8] = {};
  // The width ends the first string at "abc", and the second %s continues at "def".
  EXPECT_EQ(qvoStrScan("abcdef", "%3s%s", a, b), 2);
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "def");
  EXPECT_EQ(qvoStrScan(" \t one\ntwo ", "%s%s", a, b), 2);
  EXPECT_STREQ(a, "one");
  EXPECT_STREQ(b, "two");
  // %*s consumes "one" without counting; the following %s finds end of input and fails.
  EXPECT_EQ(qvoStrScan("one", "%*s%s", b), 0);
}

TEST(ScanTest, Scansets) {
  struct SetCase {
    const char* text;
    const char* format;
    int result;
    const char* stored;
  };
  // A "]" right after "[" or "[^" is a member, as is "-" at either end of the set; the 0xE0 to
  // 0xEF range takes the two high bytes and stops at 'x'.
  const SetCase cases[] = {
      {"cab!", "%[a-c]", 1, "cab"},
      {"ab,c", "%[^,]", 1, "ab"},
      {"]a]b", "%[]a]", 1, "]a]"},
      {"ab]c", "%[^]]", 1, "ab"},
      {"-a-b", "%[-a]", 1, "-a-"},
      {"a-b", "%[a-]", 1, "a-"},
      {"z-ab", "%[z-a]", 1, "z-a"},  // reversed range: "-" is a member
      {"abcdef", "%3[a-z]", 1, "abc"},
      {" ab", "%[a-z]", 0, ""},  // no blank skipping without a format blank
      {" ab", " %[a-z]", 1, "ab"},
      {"x", "%[0-9]", 0, ""},
      {"abc", "%[abc", 0, ""},  // format ends inside the set
      {"\xe9\xe8x", "%[\xe0-\xef]", 1, "\xe9\xe8"},
  };
  for (const SetCase& c : cases) {
    // Zeroed so that failing rows can expect an empty string.
    char out[16] = {};
    EXPECT_EQ(qvoStrScan(c.text, c.format, out), c.result) << c.format << " on \"" << c.text << "\"";
    EXPECT_STREQ(out, c.stored) << c.format << " on \"" << c.text << "\"";
  }
}

TEST(ScanTest, HeapFlagList) {
  // Width 127 leaves room for the terminator in flag[128]; the set excludes only ',' and '|', so
  // trailing blanks stay in the flag.
  const char* format = " %127[^,|] %7[,|] %n";
  char flag[128] = {}, separator[8] = {};
  int used = -1;
  // Trace: two blanks skipped, "Fast " fills positions 2 to 6, "," is position 7, the format blank
  // skips position 8, so %n stores 9.
  EXPECT_EQ(qvoStrScan("  Fast , Zero", format, flag, separator, &used), 2);
  EXPECT_STREQ(flag, "Fast ");
  EXPECT_STREQ(separator, ",");
  EXPECT_EQ(used, 9);

  used = -1;
  // After "Zero" the input ends at the separator, so %n is never reached and used stays -1.
  EXPECT_EQ(qvoStrScan("Zero", format, flag, separator, &used), 1);
  EXPECT_STREQ(flag, "Zero");
  EXPECT_EQ(used, -1);
}

TEST(ScanTest, CountOfCharactersRead) {
  int value = 0, n = -1;
  // %n is not counted: 2 digits plus one skipped blank give 3, and the result is 1.
  EXPECT_EQ(qvoStrScan("42 abc", "%d %n", &value, &n), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(qvoStrScan("42", "%d%n", &value, &n), 1);
  EXPECT_EQ(n, 2);
  // Even on empty input %n stores 0, yet the result is 0.
  EXPECT_EQ(qvoStrScan("", "%n", &n), 0);
  EXPECT_EQ(n, 0);

  struct {
    short n;
    short guard;
  } s = {-1, 0x5555};
  // %hn writes only a short; the guard shows the next two bytes are left alone.
  EXPECT_EQ(qvoStrScan("abc", "abc%hn", &s.n), 0);
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(s.guard, 0x5555);
}

TEST(ScanTest, LengthsPickTheTargetSize) {
  struct {
    short value;
    short guard;
  } s = {0, 0x5555};
  EXPECT_EQ(qvoStrScan("-2", "%hd", &s.value), 1);
  EXPECT_EQ(s.value, -2);
  EXPECT_EQ(s.guard, 0x5555);

  struct {
    int32_t value;
    int32_t guard;
  } l = {0, 0x5555};
  // "l" is 32-bit here, so the neighbouring int32_t must stay unchanged.
  EXPECT_EQ(qvoStrScan("-2", "%ld", &l.value), 1);
  EXPECT_EQ(l.value, -2);
  EXPECT_EQ(l.guard, 0x5555);

  int64_t big = 0;
  EXPECT_EQ(qvoStrScan("-9000000000", "%lld", &big), 1);
  EXPECT_EQ(big, -9000000000LL);
  uint64_t ubig = 0;
  EXPECT_EQ(qvoStrScan("ffffffffff", "%Lx", &ubig), 1);
  EXPECT_EQ(ubig, 0xffffffffffULL);

  int value = 0;
  // Mixed or repeated lengths are rejected: each returns 0 and leaves value untouched.
  EXPECT_EQ(qvoStrScan("5", "%hld", &value), 0);
  EXPECT_EQ(qvoStrScan("5", "%hhd", &value), 0);
  EXPECT_EQ(qvoStrScan("5", "%lLd", &value), 0);
  EXPECT_EQ(qvoStrScan("5", "%llld", &value), 0);
  EXPECT_EQ(value, 0);
}

TEST(ScanTest, PointersArePointerWide) {
  void* p = nullptr;
  int after = 0;
  // A value above 32 bits shows that %p stores a full pointer; "1234" below is read as hex.
  EXPECT_EQ(qvoStrScan("0x7fff12345678 9", "%p %d", &p, &after), 2);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x7fff12345678u);
  EXPECT_EQ(after, 9);
  EXPECT_EQ(qvoStrScan("1234", "%p", &p), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x1234u);
}

TEST(ScanTest, Floats) {
  float f = 0;
  double d = 0;
  long double ld = 0;
  char rest[8] = {};
  EXPECT_EQ(qvoStrScan("3.25", "%f", &f), 1);
  EXPECT_EQ(f, 3.25f);
  EXPECT_EQ(qvoStrScan("-1.5e2", "%lf", &d), 1);
  EXPECT_EQ(d, -150.0);
  // Leading blanks are skipped, and a number may start with ".".
  EXPECT_EQ(qvoStrScan("  .5", "%lg", &d), 1);
  EXPECT_EQ(d, 0.5);
  EXPECT_EQ(qvoStrScan("1ex", "%lf%s", &d, rest), 2);  // "e" without digits stays
  EXPECT_EQ(d, 1.0);
  EXPECT_STREQ(rest, "ex");
  // Width 4 covers "1.23", leaving "45" for %s.
  EXPECT_EQ(qvoStrScan("1.2345", "%4lf%s", &d, rest), 2);
  EXPECT_DOUBLE_EQ(d, 1.23);
  EXPECT_STREQ(rest, "45");
  EXPECT_EQ(qvoStrScan("2.5", "%Lf", &ld), 1);
  EXPECT_EQ(ld, 2.5L);
  d = 9;
  // Neither "." nor "-e5" has a digit in the mantissa, so both fail and d keeps 9.
  EXPECT_EQ(qvoStrScan(".", "%lf", &d), 0);
  EXPECT_EQ(qvoStrScan("-e5", "%lf", &d), 0);
  EXPECT_EQ(d, 9.0);
}

TEST(ScanTest, SixteenBitStringsDecodeUtf8) {
  char16_t word[8];
  // Every unit becomes 0x7F7F, so unwritten units are easy to spot.
  std::memset(word, 0x7f, sizeof word);
  EXPECT_EQ(qvoStrScan("h\xc3\xa9llo world", "%ls", word), 1);
  EXPECT_EQ(std::u16string(word), u"h\u00e9llo");

  // Width 3 yields three decoded units from five input bytes.
  EXPECT_EQ(qvoStrScan("\xe2\x82\xac" "abc", "%3S", word), 1);
  EXPECT_EQ(std::u16string(word), u"\u20acab");

  std::memset(word, 0x7f, sizeof word);
  EXPECT_EQ(qvoStrScan("\xe2\x82\xacx", "%C", word), 1);
  EXPECT_EQ(word[0], u'\u20ac');
  EXPECT_EQ(word[1], 0x7f7f);  // no terminator

  // Two characters come from three bytes, since é takes two.
  EXPECT_EQ(qvoStrScan("a\xc3\xa9z", "%2lc", word), 1);
  EXPECT_EQ(word[0], u'a');
  EXPECT_EQ(word[1], u'\u00e9');

  EXPECT_EQ(qvoStrScan("\xc3\xa9t\xc3\xa9 x", "%l[^ ]", word), 1);
  EXPECT_EQ(std::u16string(word), u"\u00e9t\u00e9");

  EXPECT_EQ(qvoStrScan("\xc3", "%ls", word), 1);  // cut-off sequence
  EXPECT_EQ(std::u16string(word), u"\ufffd");
}

// Both calls return 0; with a null format no target argument is needed.
TEST(ScanTest, NullTextOrFormat) {
  int value = 0;
  EXPECT_EQ(qvoStrScan(nullptr, "%d", &value), 0);
  EXPECT_EQ(qvoStrScan("5", nullptr), 0);
}

// The "a" forms take their blocks from the loader heap, so the heap lives exactly as long as each
// test.
class ScanAllocateTest : public ::testing::Test {
 protected:
  void SetUp() override { qvoLoaderHeapInit(); }
  void TearDown() override { qvoLoaderHeapTerminate(); }
};

TEST_F(ScanAllocateTest, StringsGetABlockThatGrows) {
  const std::string longWord(250, 'w');
  const std::string text = "short " + longWord + " tail";
  char* first = nullptr;
  char* second = nullptr;
  char* third = nullptr;
  // Checks that a 250-character word comes back whole, next to short words and a scanset.
  EXPECT_EQ(qvoStrScan(text.c_str(), "%as %as %a[a-z]", &first, &second, &third), 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(first, "short");
  EXPECT_EQ(std::string(second), longWord);
  EXPECT_STREQ(third, "tail");
  qvoLoaderFree(first);
  qvoLoaderFree(second);
  qvoLoaderFree(third);
}

TEST_F(ScanAllocateTest, SixteenBitAndCharacterForms) {
  char16_t* wide = nullptr;
  char* chars = nullptr;
  // The format blank skips the input blank before "abc"; %2ac stores two bytes with no terminator,
  // so it is compared with an explicit length.
  EXPECT_EQ(qvoStrScan("\xc3\xa9t\xc3\xa9 abc", "%las %2ac", &wide, &chars), 2);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(std::u16string(wide), u"\u00e9t\u00e9");
  EXPECT_EQ(std::string(chars, 2), "ab");
  qvoLoaderFree(wide);
  qvoLoaderFree(chars);
}

TEST_F(ScanAllocateTest, SuppressedOrFailedConversionsKeepTheTarget) {
  char* target = nullptr;
  // %*as takes no argument, so &target receives the second word.
  EXPECT_EQ(qvoStrScan("skip keep", "%*as %as", &target), 1);
  ASSERT_NE(target, nullptr);
  EXPECT_STREQ(target, "keep");
  qvoLoaderFree(target);

  target = nullptr;
  // A failed conversion leaves target null, so there is nothing to free.
  EXPECT_EQ(qvoStrScan("123", "%a[a-z]", &target), 0);
  EXPECT_EQ(target, nullptr);
}

}  // namespace
