// Typed Windows-1251 text as UTF-8, against glibc's own conversion.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "module/framework/input/cc_cp1251_to_utf8.h"

namespace scene2d {
namespace {

// glibc's UTF-8 of the byte; empty when the page has no character there.
std::string glibcUtf8Of(uint8_t byte) {
  // A converter is opened and closed on every call, so no state carries over from one byte to the
  // next.
  iconv_t convert = iconv_open("UTF-8", "CP1251");
  char in[1] = {char(byte)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(convert);
  // iconv gives size_t(-1) when the byte cannot be converted. Otherwise the output's length is how
  // much outLeft went down.
  return done == size_t(-1) ? std::string() : std::string(out, sizeof out - outLeft);
}

TEST(Cp1251ToUtf8, EveryByteFrom0x80IsGlibcsUtf8) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char text[2] = {char(byte), '\0'};
    // Ten bytes leave room for a three-byte character and its terminator.
    char out[10];
    const size_t length = ccCp1251ToUtf8(text, out, sizeof out);
    EXPECT_EQ(std::string(out, length), glibcUtf8Of(uint8_t(byte))) << "byte " << byte;
    EXPECT_EQ(out[length], '\0');
  }
  // The reference itself gives nothing for 0x98, so a match there shows that the function adds
  // nothing for it too.
  EXPECT_EQ(glibcUtf8Of(0x98), "");
}

TEST(Cp1251ToUtf8, TextIsConvertedWholeAndCutOnlyBetweenCharacters) {
  const struct {
    const char* text;
    size_t outSize;
    const char* expected;
  } cases[] = {
      {"Abc 1", 10, "Abc 1"},
      {"\xC0\xE6", 10, "\xD0\x90\xD0\xB6"},
      {"a\x98z", 10, "az"},
      {"\x88\x88\x88", 10, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"\x88\x88\x88\x88", 10, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},  // the fourth does not fit
      {"ab\xC0", 4, "ab"},
      {"", 10, ""},
      {"abc", 1, ""},
  };
  for (const auto& c : cases) {
    char out[16];
    // The buffer is filled with 'x' so that a missing terminator would show.
    std::fill(std::begin(out), std::end(out), 'x');
    const size_t length = ccCp1251ToUtf8(c.text, out, c.outSize);
    EXPECT_EQ(std::string(out, length), c.expected) << c.text;
    EXPECT_EQ(out[length], '\0') << c.text;
    EXPECT_LT(length, c.outSize);
  }
}

}  // namespace
}  // namespace scene2d
