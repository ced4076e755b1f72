// Reading response text: header values, lengths, chunk lines, status codes.
#include "module/engine/http/http_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace qkhttp;

// Sizes std::string text for the int32_t lengths the readers take.
int32_t length(const std::string& text) { return int32_t(text.size()); }

TEST(HttpText, HeaderValuesAreTheTrimmedTextAfterTheColon) {
  // The status line holds "content-length: 7" and the X-Note value holds another. A match found in
  // either place instead of on its own header line would give 7 or 5 instead of 10.
  const std::string headers =
      "HTTP/1.1 200 content-length: 7\r\n"
      "Content-Length:10\r\n"
      "X-Note: content-length: 5\r\n"
      "transfer-encoding :chunked\r\n"
      "CONNECTION: \t Close \t\r\n"
      "Empty:\r\n"
      "\r\n";
  struct Case {
    const char* name;
    const char* value;  // null: absent
  };
  const Case cases[] = {
      {"Content-Length", "10"},      // no blank after the colon: nothing lost
      {"content-length", "10"},      // any letter case; the status line is no header
      {"Connection", "Close"},       // blanks and tabs trimmed at both ends
      {"Empty", ""},
      {"Transfer-Encoding", nullptr},  // a blank before the colon is another name
      {"X-Note", "content-length: 5"},
      {"Note", nullptr},             // a name matches only at the start of a line
      {"Length", nullptr},
  };
  for (const Case& c : cases) {
    const char* value = nullptr;
    // -1 and null mark outputs the call never wrote.
    int32_t size = -1;
    const bool found = FindHeader(headers.data(), length(headers), c.name, &value, &size);
    EXPECT_EQ(found, c.value != nullptr) << c.name;
    if (found && c.value) {
      EXPECT_EQ(std::string(value, size_t(size)), c.value) << c.name;
    }
  }
}

TEST(HttpText, HeaderLookupStaysInsideTheGivenLength) {
  const std::string text = "HTTP/1.1 200 OK\r\nA: 1\r\nB: 2";
  const char* value = nullptr;
  int32_t size = 0;
  // Length minus 6 ends right after "A: 1" (21 of 27 bytes), so the B line lies outside. With the
  // whole text, B's line is found even though it has no "\r\n".
  EXPECT_FALSE(FindHeader(text.data(), length(text) - 6, "B", &value, &size));
  ASSERT_TRUE(FindHeader(text.data(), length(text), "B", &value, &size));
  EXPECT_EQ(std::string(value, size_t(size)), "2");
}

TEST(HttpText, LengthsAreDecimalsThatFit31Bits) {
  struct Case {
    const char* text;
    bool valid;
    int32_t value;
  };
  // 2147483647 is 2^31 - 1, the largest accepted. One more, a sign, a blank, a hex prefix or no
  // digits at all is refused.
  const Case cases[] = {
      {"0", true, 0},        {"10", true, 10},      {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"-1", false, 0},      {"+5", false, 0},      {"1 2", false, 0},
      {"12a", false, 0},     {"", false, 0},        {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // -7 stands for untouched; the output of an invalid case is left unchecked.
    int32_t value = -7;
    EXPECT_EQ(ParseLength(c.text, int32_t(std::strlen(c.text)), &value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(HttpText, ChunkSizesAreHexWhoseSizeAndLineEndFit31Bits) {
  struct Case {
    const char* line;
    bool valid;
    int32_t size;
  };
  // Leading blanks, no digits, a sign, or a non-blank after the digits are refused. The 18-digit
  // size stops at its first step past 2^31 - 3, before 64 bits could overflow.
  const Case cases[] = {
      {"4", true, 4},           {"0", true, 0},           {"1a", true, 26},   {"FF", true, 255},
      {"10 ", true, 16},        {"4;name=value", true, 4}, {"4 ; x", true, 4},
      {"7FFFFFFD", true, 0x7FFFFFFD},                    // with its line end: 2^31 - 1
      {"7FFFFFFE", false, 0},  {"FFFFFFFF", false, 0},  {"100000000000000004", false, 0},
      {"", false, 0},           {"zz", false, 0},         {"4x", false, 0},   {" 4", false, 0},
      {"-1", false, 0},         {";", false, 0},
  };
  for (const Case& c : cases) {
    int32_t size = -7;
    EXPECT_EQ(ParseChunkSize(c.line, int32_t(std::strlen(c.line)), &size), c.valid) << c.line;
    if (c.valid) {
      EXPECT_EQ(size, c.size) << c.line;
    }
  }
}

TEST(HttpText, StatusCodeIsTheStatusLinesNumber) {
  struct Case {
    const char* text;
    int32_t code;
  };
  // Two blanks before the code are skipped. Exactly three digits are required, and a status line
  // with no code, or no status line at all, gives 0.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n", 200},
      {"HTTP/1.0 404 Not Found\r\n\r\n", 404},
      {"HTTP/1.1 302\r\n\r\n", 302},
      {"HTTP/1.1  500 Oops\r\n\r\n", 500},
      {"HTTP/1.1 20 Short\r\n\r\n", 0},
      {"HTTP/1.1 2000 Long\r\n\r\n", 0},
      // Ten digits and more: no overflow, and no wrap to a code (2^32 + 200).
      {"HTTP/1.1 4294967496 OK\r\n\r\n", 0},
      {"HTTP/1.1 2147483847 OK\r\n\r\n", 0},
      {"HTTP/1.1 0000000200 OK\r\n\r\n", 0},
      {"HTTP/1.1 99999999999999999999999 OK\r\n\r\n", 0},
      {"HTTP/1.1 OK\r\n\r\n", 0},
      {"garbage", 0},
      {"\r\n\r\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusCode(c.text, int32_t(std::strlen(c.text))), c.code) << c.text;
}

TEST(HttpText, TheHeadersEndAtTheFirstBlankLine) {
  // The blank line ends at byte 25: the status line takes 17, "A: 1\r\n" takes 6 and "\r\n" takes
  // 2. The later "\r\n\r\n" after the body is not returned.
  const std::string text = "HTTP/1.1 200 OK\r\nA: 1\r\n\r\nbody\r\n\r\n";
  EXPECT_EQ(FindHeaderEnd(text.data(), length(text), 0), 25);
  // Cut at 24, the final "\n" is missing, so no end is found yet. A start of -3 is read as 0.
  EXPECT_EQ(FindHeaderEnd(text.data(), 24, 0), -1);
  EXPECT_EQ(FindHeaderEnd(text.data(), length(text), -3), 25);
  EXPECT_TRUE(ContainsNoCase("gzip, Chunked", 13, "chunked"));
  // A text shorter than the word cannot hold it.
  EXPECT_FALSE(ContainsNoCase("chunk", 5, "chunked"));
}

}  // namespace
