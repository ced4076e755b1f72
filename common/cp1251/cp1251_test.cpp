// The code page against glibc's own CP1251 tables, both ways.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include "common/cp1251/cp1251.h"

namespace {

// glibc's character of a byte, or -1 when it has none.
int64_t glibcCharacterOf(uint8_t byte) {
  // A converter is opened per byte. One CP1251 byte becomes exactly four UTF-32LE bytes.
  iconv_t convert = iconv_open("UTF-32LE", "CP1251");
  EXPECT_NE(convert, iconv_t(-1));
  char in[1] = {char(byte)};
  char out[4] = {};
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 1, outLeft = 4;
  const size_t done = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(convert);
  // iconv reports (size_t)-1 for a byte with no character, which is how "none" is detected.
  if (done == size_t(-1)) return -1;
  uint32_t character;
  // The little-endian output is read in the x86-64 host's own byte order.
  std::memcpy(&character, out, 4);
  return character;
}

TEST(Cp1251, EveryByteIsGlibcsCharacterAndComesBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const int64_t expected = glibcCharacterOf(uint8_t(byte));
    const uint32_t character = qvoCp1251ToUnicode(uint8_t(byte));
    if (expected < 0) {
      // 0x98 is the only byte allowed to lack a character, and the page must map it to 0.
      EXPECT_EQ(byte, 0x98) << "glibc knows no character of " << byte;
      EXPECT_EQ(character, 0u);
      continue;
    }
    EXPECT_EQ(character, uint32_t(expected)) << "byte " << byte;
    // Every defined byte must also map back to itself.
    EXPECT_EQ(qvoCp1251FromUnicode(character), byte) << "character " << character;
  }
}

TEST(Cp1251, CharactersOutsideThePageHaveNoByte) {
  // The list includes U+0098, which could be mistaken for the undefined byte, and the surrogate
  // halves.
  const uint32_t outside[] = {0x00E9 /* é */, 0x0098, 0x0450, 0x0460, 0xD800, 0xDC00, 0xDFFF, 0xFFFF, 0x1F600};
  for (uint32_t character : outside) EXPECT_EQ(qvoCp1251FromUnicode(character), -1) << character;
}

}  // namespace
