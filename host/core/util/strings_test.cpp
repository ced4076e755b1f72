/*
 * Checks the string and memory routines against hand-worked results. Most tests are tables whose
 * rows run through the bounded form and, when the bound reaches past both strings, the unbounded
 * form too. Buffer pre-fills 10 bytes with '#', so any byte a routine writes past its expected end
 * shows up as a changed guard.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qvo_string.h"

namespace {

struct CompareCase {
  const char* a;
  const char* b;
  size_t n;  // for the bounded forms
  // The exact value expected, not just its sign: the byte difference at the first mismatch or at
  // the shorter string's terminator, e.g. "ab" against "abc" gives 0 - 'c'.
  int result;
};

TEST(StringsTest, CompareGivesTheUnsignedByteDifference) {
  const CompareCase cases[] = {
      {"abc", "abc", 3, 0},
      {"abc", "abd", 3, 'c' - 'd'},
      {"ab", "abc", 3, -'c'},
      {"\xe9", "a", 1, 0xe9 - 'a'},  // bytes are unsigned
      {"abX", "abY", 2, 0},
      {"x", "y", 0, 0},
      {"", "", 5, 0},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(qvoStrNCompare(c.a, c.b, c.n), c.result) << c.a << " / " << c.b << " n " << c.n;
    // Only when n covers both strings does the unbounded compare see the same bytes; {"abX",
    // "abY", 2} is skipped because it would reach 'X' - 'Y'.
    if (c.n >= std::strlen(c.a) && c.n >= std::strlen(c.b)) {
      EXPECT_EQ(qvoStrCompare(c.a, c.b), c.result) << c.a << " / " << c.b;
    }
    const size_t shorter = std::min(std::strlen(c.a), std::strlen(c.b));
    // The shorter length plus its terminator keeps qvoMemCompare inside both arrays yet still sees
    // the NUL: "ab" and "abc" with n 3 compare 3 bytes and give -'c'.
    EXPECT_EQ(qvoMemCompare(c.a, c.b, std::min(c.n, shorter + 1)), c.result) << c.a << " / " << c.b;
  }
}

TEST(StringsTest, CaseInsensitiveCompareFoldsToUpperCase) {
  // Folding is to upper case, so in the last row "ab" and "AB" match and the result is the
  // terminator minus 0x01, that is -1.
  const CompareCase cases[] = {
      {"_", "a", 1, '_' - 'A'},  // positive: '_' is above 'A', below 'a'
      {"ABC", "abc", 3, 0},
      {"a", "B", 1, 'A' - 'B'},
      {"abcX", "ABCy", 3, 0},
      {"abcX", "ABCy", 4, 'X' - 'Y'},
      {"x", "y", 0, 0},
      {"\xe9", "\xc9", 1, 0xe9 - 0xc9},  // no folding beyond ASCII
      {"ab", "AB\x01", 3, -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(qvoStrNICompare(c.a, c.b, c.n), c.result) << c.a << " / " << c.b << " n " << c.n;
    if (c.n >= std::strlen(c.a) && c.n >= std::strlen(c.b)) {
      EXPECT_EQ(qvoStrICompare(c.a, c.b), c.result) << c.a << " / " << c.b;
    }
  }
}

TEST(StringsTest, CaseMappingIsAsciiOnly) {
  const int cases[][3] = {
      // c, upper, lower
      {'a', 'A', 'a'}, {'z', 'Z', 'z'}, {'A', 'A', 'a'}, {'Z', 'Z', 'z'},
      {'@', '@', '@'}, {'[', '[', '['}, {'`', '`', '`'}, {'{', '{', '{'},
      {0xe9, 0xe9, 0xe9}, {0xc9, 0xc9, 0xc9}, {-1, -1, -1}, {0x161, 0x161, 0x161},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvoToUpper(c[0]), c[1]) << c[0];
    EXPECT_EQ(qvoToLower(c[0]), c[2]) << c[0];
  }
}

TEST(StringsTest, CharacterSearch) {
  const char* text = "abca\xe9";
  EXPECT_EQ(qvoStrChr(text, 'a'), text);
  EXPECT_EQ(qvoStrRChr(text, 'a'), text + 3);
  EXPECT_EQ(qvoStrChr(text, 'z'), nullptr);
  EXPECT_EQ(qvoStrChr(text, 0), nullptr);
  EXPECT_EQ(qvoStrRChr(text, 0), nullptr);
  EXPECT_EQ(qvoStrChr(text, 0xe9), text + 4);
  // A negative int, as this cast gives where char is signed, never equals a byte read as unsigned.
  EXPECT_EQ(qvoStrChr(text, static_cast<char>(0xe9)), nullptr);  // negative char
  EXPECT_EQ(qvoStrRChr(text, 0xe9), text + 4);
  EXPECT_EQ(qvoStrChr(text, 0x100 + 'a'), nullptr);
}

// Includes the restart case "aab" / "ab", which fails at index 1 from the first start and matches
// from the second.
TEST(StringsTest, SubstringSearch) {
  struct {
    const char* text;
    const char* pattern;
    long at;  // -1: not found
  } const cases[] = {
      {"", "", -1}, {"", "a", -1}, {"abc", "", 0}, {"abc", "bc", 1},
      {"abc", "cd", -1}, {"aab", "ab", 1}, {"abc", "abcd", -1}, {"abcabc", "cab", 2},
  };
  for (const auto& c : cases) {
    const char* found = qvoStrStr(c.text, c.pattern);
    EXPECT_EQ(found ? found - c.text : -1, c.at) << "\"" << c.text << "\" / \"" << c.pattern << "\"";
  }
}

TEST(StringsTest, Lengths) {
  EXPECT_EQ(qvoStrLen("hello"), 5u);
  EXPECT_EQ(qvoStrLen(""), 0u);
  EXPECT_EQ(qvoStrNLen("hello", 3), 3u);
  EXPECT_EQ(qvoStrNLen("hi", 30), 2u);
  EXPECT_EQ(qvoWStrLen(u"h\u00e9\u20ac"), 3u);
  EXPECT_EQ(qvoStrLen(nullptr), 0u);
  EXPECT_EQ(qvoWStrLen(nullptr), 0u);
}

// Copies into a guarded buffer; '#' marks bytes that must stay untouched.
std::string Buffer(const char* start, size_t size = 10) {
  std::string b(size, '#');
  // Copies the terminator too; start must be shorter than size.
  std::memcpy(b.data(), start, std::strlen(start) + 1);
  return b;
}

TEST(StringsTest, CopyVariants) {
  std::string b = Buffer("");
  EXPECT_EQ(qvoStrCopy(b.data(), "abc"), b.data());
  EXPECT_EQ(b, std::string("abc\0######", 10));

  b = Buffer("");
  qvoStrNCopy(b.data(), "ab", 5);
  // A shorter source is padded with NULs up to n, here three, and nothing after n is touched.
  EXPECT_EQ(b, std::string("ab\0\0\0#####", 10));
  b = Buffer("");
  qvoStrNCopy(b.data(), "abcdef", 3);  // no terminator when the source is longer
  EXPECT_EQ(b, std::string("abc#######", 10));

  // Each row starts from "X"; the result is always the full source length, so size 0 writes
  // nothing, size 1 only the terminator, size 3 two characters.
  struct {
    const char* src;
    size_t size;
    size_t result;
    std::string after;
  } const lcopy[] = {
      {"abcdef", 0, 6, std::string("X\0########", 10)},
      {"abcdef", 1, 6, std::string("\0\0########", 10)},
      {"abcdef", 3, 6, std::string("ab\0#######", 10)},
      {"abc", 8, 3, std::string("abc\0######", 10)},
  };
  for (const auto& c : lcopy) {
    b = Buffer("X");
    EXPECT_EQ(qvoStrLCopy(b.data(), c.src, c.size), c.result) << c.size;
    EXPECT_EQ(b, c.after) << c.size;
  }
}

TEST(StringsTest, ConcatenateVariants) {
  std::string b = Buffer("ab");
  qvoStrNCat(b.data(), "cdef", 2);
  EXPECT_EQ(b, std::string("abcd\0#####", 10));
  b = Buffer("ab");
  qvoStrNCat(b.data(), "c", 5);
  EXPECT_EQ(b, std::string("abc\0######", 10));

  // Worked row: "ab" + "cdef" with size 5 leaves room 5 - 1 - 2 = 2, giving "abcd" and returning
  // 6.
  struct {
    const char* dest;
    const char* src;
    size_t size;
    size_t result;
    const char* after;
  } const cases[] = {
      {"ab", "cd", 10, 4, "abcd"},
      {"ab", "cdef", 5, 6, "abcd"},
      {"abcd", "xy", 5, 6, "abcd"},    // already size - 1 long: unchanged
      {"abcdef", "xy", 4, 8, "abcdef"},  // longer than size
      {"ab", "cd", 0, 4, "ab"},
      {"", "xyz", 3, 3, "xy"},
  };
  for (const auto& c : cases) {
    b = Buffer(c.dest);
    EXPECT_EQ(qvoStrLCat(b.data(), c.src, c.size), c.result) << c.dest << " + " << c.src;
    EXPECT_STREQ(b.c_str(), c.after) << c.dest << " + " << c.src;
    // Bytes from the later of size and the expected string's end must still be '#': for "abcdef"
    // with size 4, from index 7 on.
    EXPECT_EQ(b.substr(std::max<size_t>(c.size, std::strlen(c.after) + 1)),
              std::string(10 - std::max<size_t>(c.size, std::strlen(c.after) + 1), '#'))
        << c.dest << " + " << c.src;
  }
}

TEST(StringsTest, NullSourcesReadAsEmpty) {
  std::string b = Buffer("ab");
  EXPECT_EQ(qvoStrCompare(nullptr, ""), 0);
  EXPECT_LT(qvoStrICompare(nullptr, "a"), 0);
  EXPECT_EQ(qvoStrChr(nullptr, 'a'), nullptr);
  EXPECT_EQ(qvoStrStr(nullptr, ""), nullptr);
  qvoStrNCat(b.data(), nullptr, 3);
  EXPECT_STREQ(b.c_str(), "ab");
  // A null destination is not written, but the source length still comes back.
  EXPECT_EQ(qvoStrLCopy(nullptr, "abc", 4), 3u);
}

TEST(MemoryRoutinesTest, SetAndZero) {
  unsigned char b[8];
  std::memset(b, 0x11, sizeof b);
  // Only the low byte 0xAB is stored, in the three bytes after b[0].
  EXPECT_EQ(qvoMemSet(b + 1, 0x1AB, 3), b + 1);  // the value's low byte
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 8), "\x11\xab\xab\xab\x11\x11\x11\x11");
  qvoMemZero(b + 5, 2);
  EXPECT_EQ(b[4], 0x11);
  EXPECT_EQ(b[5], 0);
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(b[7], 0x11);
}

// From these start pointers the lengths run past the end of the address space; the calls must
// return without writing any byte.
TEST(MemoryRoutinesTest, LengthsPastTheAddressSpaceDoNothing) {
  unsigned char b[8];
  std::memset(b, 0x11, sizeof b);
  EXPECT_EQ(qvoMemSet(b, 0, SIZE_MAX), b);
  qvoMemZero(b + 4, SIZE_MAX - 2);
  for (unsigned char c : b) EXPECT_EQ(c, 0x11);
}

TEST(MemoryRoutinesTest, CopyAtEveryAlignment) {
  alignas(16) unsigned char src[96];
  // i * 7 + 1 makes neighbouring bytes differ, so a copy shifted by any offset is caught.
  for (size_t i = 0; i < sizeof src; ++i) src[i] = static_cast<unsigned char>(i * 7 + 1);
  for (size_t srcOffset : {0, 1, 2, 4}) {
    for (size_t destOffset : {0, 3, 4}) {
      for (size_t length : {0, 1, 3, 4, 15, 16, 17, 20, 64}) {
        alignas(16) unsigned char dest[96];
        std::memset(dest, 0xEE, sizeof dest);
        EXPECT_EQ(qvoMemCopy(dest + destOffset, src + srcOffset, length), dest + destOffset);
        for (size_t i = 0; i < sizeof dest; ++i) {
          const bool inside = i >= destOffset && i < destOffset + length;
          ASSERT_EQ(dest[i], inside ? src[srcOffset + i - destOffset] : 0xEE)
              << "src+" << srcOffset << " dest+" << destOffset << " n " << length << " at " << i;
        }
      }
    }
  }
}

TEST(MemoryRoutinesTest, MoveHandlesOverlapBothWays) {
  char forward[] = "abcdefgh";
  // The destination starts after the source, so "cde" must be read before being overwritten;
  // front-to-back copying would give "abababah".
  qvoMemMove(forward + 2, forward, 5);
  EXPECT_STREQ(forward, "ababcdeh");
  char backward[] = "abcdefgh";
  qvoMemMove(backward, backward + 2, 5);
  EXPECT_STREQ(backward, "cdefgfgh");
}

TEST(MemoryRoutinesTest, CompareIsUnsigned) {
  const unsigned char a[] = {1, 0x80, 3};
  const unsigned char b[] = {1, 0x7F, 9};
  EXPECT_EQ(qvoMemCompare(a, b, 3), 1);
  EXPECT_EQ(qvoMemCompare(b, a, 3), -1);
  EXPECT_EQ(qvoMemCompare(a, b, 1), 0);
  EXPECT_EQ(qvoMemCompare(a, b, 0), 0);
}

}  // namespace
