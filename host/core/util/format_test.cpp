/*
 * Checks the host's formatted-output engine against tables of expected strings. Fmt, PrintInto and
 * FmtInto are variadic wrappers that forward a va_list to qvoStrFormatV or qvoStrPrintfV. Fmt also
 * checks that the returned count matches the stored length. Each test builds Case rows whose got
 * string is already formatted when the table is built, and ExpectAll compares each row, naming the
 * format on a failure. The bounded-output tests first fill the buffer with '#' so they can show
 * exactly which bytes a call wrote.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qvo_string.h"

namespace {

// No printf attribute here: the engine's own conversions (%b, %k, %I64d,
// %ls of char16_t) would trip -Wformat.
std::string Fmt(const char* format, ...) {
  // 512 bytes holds the longest expected output, the 309 characters of DBL_MAX under %f.
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = qvoStrFormatV(buffer, sizeof buffer, format, args);
  va_end(args);
  // The return value must equal the stored length, so a wrong count fails every case that goes
  // through Fmt.
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer))) << format;
  return buffer;
}

// Goes straight to the unbounded va_list entry point, so the null buffer and null format cases
// reach it unchanged.
int PrintInto(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = qvoStrPrintfV(buffer, format, args);
  va_end(args);
  return n;
}

// Passes size through as given, so the tests can try 0, 1 and sizes smaller than the output.
int FmtInto(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = qvoStrFormatV(buffer, size, format, args);
  va_end(args);
  return n;
}

// format only labels failure messages; got is computed when the initializer list is built, before
// ExpectAll runs.
struct Case {
  const char* format;
  std::string got;
  const char* want;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << "format \"" << c.format << "\"";
}

// Width and zero-fill follow C here: %-05d pads with spaces because '-' wins over '0'. These cases
// differ from C: %05.3d still zero-fills to the width, %#b adds no prefix, %+u prints no sign, and
// %hd prints the full int (70000). A negative '*' width left-justifies, and a negative '*'
// precision counts as none.
TEST(FormatTest, Integers) {
  ExpectAll({
      {"%5d", Fmt("%5d", 42), "   42"},
      {"%-5d", Fmt("%-5d", 42), "42   "},
      {"%05d", Fmt("%05d", 42), "00042"},
      {"%-05d", Fmt("%-05d", 42), "42   "},
      {"%x", Fmt("%x", 255), "ff"},
      {"%X", Fmt("%X", 255), "FF"},
      {"%#x", Fmt("%#x", 0), "0x0"},
      {"%#X", Fmt("%#X", 255), "0XFF"},
      {"%#o", Fmt("%#o", 8), "010"},
      {"%#o of 0", Fmt("%#o", 0), "00"},
      {"%.0d", Fmt("%.0d", 0), "0"},
      {"%.d", Fmt("%.d", 0), "0"},
      {"%05.3d", Fmt("%05.3d", 7), "00007"},
      {"%.4d", Fmt("%.4d", -42), "-0042"},
      {"%06d", Fmt("%06d", -42), "-00042"},
      {"%-6d|", Fmt("%-6d|", -42), "-42   |"},
      {"%+d", Fmt("%+d", 5), "+5"},
      {"% d", Fmt("% d", 5), " 5"},
      {"%+ d", Fmt("%+ d", 5), "+5"},
      {"%+u", Fmt("%+u", 5u), "5"},
      {"%8.4x", Fmt("%8.4x", 255), "    00ff"},
      {"%#08x", Fmt("%#08x", 255), "0x0000ff"},
      {"%#-8x|", Fmt("%#-8x|", 255), "0xff    |"},
      {"%b", Fmt("%b", 5), "101"},
      {"%#b", Fmt("%#b", 5), "101"},
      {"%o", Fmt("%o", 8), "10"},
      {"%i", Fmt("%i", -7), "-7"},
      {"%d INT_MIN", Fmt("%d", INT_MIN), "-2147483648"},
      {"%u of -1", Fmt("%u", -1), "4294967295"},
      {"%x of -1", Fmt("%x", -1), "ffffffff"},
      {"%hd does not truncate", Fmt("%hd", 70000), "70000"},
      {"%*d", Fmt("%*d", 5, 42), "   42"},
      {"%*d negative width", Fmt("%*d|", -5, 42), "42   |"},
      {"%.*d", Fmt("%.*d", 3, 7), "007"},
      {"%.*d negative precision", Fmt("%.*d", -1, 0), "0"},
  });
}

// Each row prints a trailing "|7" after the tested value. It comes out right only if the directive
// consumed exactly as many argument bytes as were passed. %hld reads 64 bits and %ld reads 32. %Z
// with a letter it does not pair with is printed as it stands.
TEST(FormatTest, LengthsDecideTheArgumentWidth) {
  // A 64-bit argument read as 32 bits would shift the trailing marker.
  ExpectAll({
      {"%lld", Fmt("%lld|%d", INT64_MIN, 7), "-9223372036854775808|7"},
      {"%llu", Fmt("%llu|%d", UINT64_MAX, 7), "18446744073709551615|7"},
      {"%I64d", Fmt("%I64d|%d", int64_t{-5000000000}, 7), "-5000000000|7"},
      {"%I64x", Fmt("%I64x|%d", uint64_t{0x123456789a}, 7), "123456789a|7"},
      {"%Lx", Fmt("%Lx|%d", uint64_t{0x100000000}, 7), "100000000|7"},
      {"%hld", Fmt("%hld|%d", int64_t{5000000000}, 7), "5000000000|7"},
      {"%ld reads 32 bits", Fmt("%ld|%d", 5, 7), "5|7"},
      {"%Zd", Fmt("%Zd|%d", 5, 7), "5|7"},
      {"%Zx", Fmt("%Zx", 255), "ff"},
      {"%Zk: no length", Fmt("%Zk"), "%Zk"},
      {"%Id: no length", Fmt("%Id"), "%Id"},
      {"%d %d", Fmt("%d %d", 1, 2), "1 2"},
  });
}

// %p zero-pads to at least 8 hex digits after "0x". A wider pointer keeps all its digits, and the
// "|7" marker shows that the full pointer width was read. A width pads with spaces in front, and
// '0' pads with zeros between "0x" and the digits (12 characters in all).
TEST(FormatTest, PointersArePointerWide) {
  int marker = 0;
  ExpectAll({
      {"%p", Fmt("%p", reinterpret_cast<void*>(0x1234)), "0x00001234"},
      {"%p null", Fmt("%p", nullptr), "0x00000000"},
      {"%p 64-bit", Fmt("%p|%d", reinterpret_cast<void*>(0x123456789abcULL), 7), "0x123456789abc|7"},
      {"%p full", Fmt("%p", reinterpret_cast<void*>(~uintptr_t{0})), "0xffffffffffffffff"},
      {"%12p", Fmt("%12p", reinterpret_cast<void*>(0x1234)), "      0x1234"},
      {"%012p", Fmt("%012p", reinterpret_cast<void*>(0x1234)), "0x0000001234"},
  });
  // A real address prints every digit it has.
  const std::string got = Fmt("%p", static_cast<void*>(&marker));
  // The exact value of a stack address is unknown, so these checks only require hex digits that
  // parse back to the pointer.
  ASSERT_EQ(got.substr(0, 2), "0x");
  EXPECT_EQ(got.find_first_not_of("0123456789abcdef", 2), std::string::npos) << got;
  EXPECT_EQ(std::strtoull(got.c_str() + 2, nullptr, 16), reinterpret_cast<uintptr_t>(&marker));
}

// %05s pads with spaces, because '0' does not apply to strings. Null narrow and wide strings both
// print "<NULL>". %hS reads a narrow string, and %.2S limits the output to two units.
TEST(FormatTest, StringsAndCharacters) {
  const char16_t wide[] = u"h\u00e9\u0141!";  // 0x141 prints its low byte 0x41
  ExpectAll({
      {"%s", Fmt("%s", "abc"), "abc"},
      {"%s null", Fmt("%s", static_cast<const char*>(nullptr)), "<NULL>"},
      {"%.2s", Fmt("%.2s", "abcdef"), "ab"},
      {"%.*s", Fmt("%.*s", 3, "abcdef"), "abc"},
      {"%.10s", Fmt("%.10s", "ab"), "ab"},
      {"%5s", Fmt("%5s", "ab"), "   ab"},
      {"%-5s|", Fmt("%-5s|", "ab"), "ab   |"},
      {"%05s", Fmt("%05s", "ab"), "   ab"},
      {"%ls", Fmt("%ls", wide), "h\xe9" "A!"},
      {"%ws", Fmt("%ws", wide), "h\xe9" "A!"},
      {"%S", Fmt("%S", wide), "h\xe9" "A!"},
      {"%.2S", Fmt("%.2S", wide), "h\xe9"},
      {"%hS", Fmt("%hS", "abc"), "abc"},
      {"%S null", Fmt("%S", static_cast<const char16_t*>(nullptr)), "<NULL>"},
      {"%ls null", Fmt("%ls", static_cast<const char16_t*>(nullptr)), "<NULL>"},
      {"%5c", Fmt("%5c", 65), "    A"},
      {"%-3c|", Fmt("%-3c|", 'x'), "x  |"},
      {"%c low byte", Fmt("%c", 0x141), "A"},
      {"%C", Fmt("%C", 'q'), "q"},
  });
}

// The fraction is printed only when something is left after the integer part, and it stops at 4
// digits with no rounding: 0.99999 prints 0.9999. 0.75 prints all 4 digits because a tiny rest
// never reaches zero. Flags, width and precision are ignored. The integer part is not held in a
// 64-bit integer, so 1e20 and DBL_MAX print every digit.
TEST(FormatTest, FixedPointTruncatesToFourDigits) {
  ExpectAll({
      {"-2", Fmt("%f", -2.0), "-2"},
      {"2", Fmt("%f", 2.0), "2"},
      {"0", Fmt("%f", 0.0), "0"},
      {"0.5", Fmt("%f", 0.5), "0.5"},
      {"1/3", Fmt("%f", 1.0 / 3.0), "0.3333"},
      {"10/3", Fmt("%f", 10.0 / 3.0), "3.3333"},
      {"0.99999 not rounded", Fmt("%f", 0.99999), "0.9999"},
      {"1.5", Fmt("%f", 1.5), "1.5"},
      {"-2.5", Fmt("%f", -2.5), "-2.5"},
      {"0.75 leaves a tiny rest", Fmt("%f", 0.75), "0.7500"},
      {"0.1", Fmt("%f", 0.1), "0.1"},
      // Each digit comes from the rest left by subtracting digit / m, so
      // 0.25 - 0.2 leaves 0.04999...: the digits are those of the rest.
      {"1.25", Fmt("%f", 1.25), "1.2499"},
      {"-0.00001", Fmt("%f", -0.00001), "-0.0000"},
      {"flags ignored", Fmt("%+08.2f|", 1.5), "1.5|"},
      {"past 32 bits", Fmt("%f", 3000000000.5), "3000000000.5"},
      {"past 64 bits", Fmt("%f", 1e20), "100000000000000000000"},
      {"largest double", Fmt("%f", DBL_MAX).substr(0, 20), "17976931348623157081"},
      {"inf", Fmt("%f", -std::numeric_limits<double>::infinity()), "-inf"},
      {"nan", Fmt("%f", std::numeric_limits<double>::quiet_NaN()), "nan"},
  });
  // DBL_MAX has 309 integer digits and no fraction, so nothing follows them.
  EXPECT_EQ(Fmt("%f", DBL_MAX).size(), 309u);
}

// All four forms consume a double and print it the same way as %f; the value after '|' shows the
// argument list stays in step.
TEST(FormatTest, ExponentFormsTakeADoubleAndPrintFixed) {
  ExpectAll({
      {"%e", Fmt("%e|%d", 1.5, 7), "1.5|7"},
      {"%E", Fmt("%E|%d", -2.5, 7), "-2.5|7"},
      {"%g", Fmt("%g|%d", 100.0, 7), "100|7"},
      {"%G", Fmt("%G|%s", 2.5, "x"), "2.5|x"},
  });
}

// An unknown conversion prints '%' and its letter, drops any flags or width (%5k prints %k), and
// consumes no argument, so %d still gets 3. A '%' at the end of the format, even after flags,
// prints a single '%'.
TEST(FormatTest, OddDirectives) {
  ExpectAll({
      {"%k", Fmt("%k"), "%k"},
      {"%5k", Fmt("%5k"), "%k"},
      {"%%", Fmt("%%"), "%"},
      {"a%%b", Fmt("a%%b"), "a%b"},
      {"100%", Fmt("100%"), "100%"},
      {"%-5 at end", Fmt("x%-5"), "x%"},
      {"%k keeps args", Fmt("%k%d", 3), "%k3"},
  });
}

// %n consumes its pointer and writes 0 to it, not the count. A null pointer is skipped and the
// output continues.
TEST(FormatTest, PercentNStoresZero) {
  int n = 99;
  EXPECT_EQ(Fmt("ab%ncd", &n), "abcd");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Fmt("x%ny", static_cast<int*>(nullptr)), "xy");
}

// size counts the NUL: size 8 stores 7 characters. The result is the stored length, not the length
// the full text would need. Bytes from index size on must still be '#'.
TEST(FormatTest, BoundedOutputCutsAndCountsWhatItStored) {
  struct Bound {
    size_t size;
    int result;
    const char* stored;
  };
  const Bound bounds[] = {
      {8, 7, "hello w"},
      {12, 11, "hello world"},
      {13, 12, "hello world!"},
      {64, 12, "hello world!"},
      {1, 0, ""},
  };
  for (const Bound& b : bounds) {
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FmtInto(buffer, b.size, "hello %s!", "world"), b.result) << b.size;
    EXPECT_STREQ(buffer, b.stored) << b.size;
    for (size_t i = b.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << b.size << " at " << i;
  }
}

// A size of 0 and a null buffer both return -1. With size 0, buffer[0] stays untouched. A width of
// one billion is cut at size - 1 = 7 spaces, and nothing is written at or past index 8.
TEST(FormatTest, BoundedOutputEdges) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FmtInto(buffer, 0, "abc"), -1);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(FmtInto(nullptr, 8, "abc"), -1);

  // A huge width is cut, not written.
  EXPECT_EQ(FmtInto(buffer, 8, "%1000000000d", 1), 7);
  EXPECT_STREQ(buffer, "       ");
  EXPECT_EQ(buffer[8], '#');

  // A null format stores an empty string and returns 0.
  EXPECT_EQ(FmtInto(buffer, 8, nullptr), 0);
  EXPECT_STREQ(buffer, "");
}

// The unbounded form returns the stored length (5 for "heap3") and has no limit on the output.
TEST(FormatTest, UnboundedEntryPoints) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(qvoStrPrintf(buffer, "heap%d", 3), 5);
  EXPECT_STREQ(buffer, "heap3");
  EXPECT_EQ(qvoStrPrintf(buffer, "_%s@%d", "glClear", 4), 10);
  EXPECT_STREQ(buffer, "_glClear@4");
  // A null format stores an empty string; a null buffer writes nothing and returns 0, where the
  // bounded form returns -1.
  EXPECT_EQ(PrintInto(buffer, nullptr), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(PrintInto(nullptr, "abc"), 0);

  // qvoStrFormat with size 4 keeps 3 characters plus the NUL.
  EXPECT_EQ(qvoStrFormat(buffer, 4, "MemSize%d", 1), 3);
  EXPECT_STREQ(buffer, "Mem");
}

}  // namespace
