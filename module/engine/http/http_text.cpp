/*
 * Scans response bytes by index inside a caller-given length and never needs a terminator. The
 * header readers walk lines through lineEnd. The number parsers add up in 64 bits and give up once
 * a value passes 2^31 - 1, so no sum overflows.
 */
#include "module/engine/http/http_text.h"

#include <cstring>

namespace qkhttp {
namespace {

constexpr int32_t kLargest = 0x7FFFFFFF;

// ASCII only. ContainsNoCase folds just the text, so its word must already be lower case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool blank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The index of the next "\r\n" in text[from, length), or `length`.
int32_t lineEnd(const char* text, int32_t length, int32_t from) {
  // A last line without "\r\n" runs to `length` and still counts as a line.
  for (int32_t i = from; i + 1 < length; ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') return i;
  return length;
}

}  // namespace

int32_t FindHeaderEnd(const char* text, int32_t length, int32_t from) {
  // A negative start counts as 0. A caller may therefore pass its old length minus 3 to catch a
  // "\r\n\r\n" split across two reads.
  for (int32_t i = from < 0 ? 0 : from; i + 3 < length; ++i)
    if (std::memcmp(text + i, "\r\n\r\n", 4) == 0) return i + 4;
  return -1;
}

int32_t StatusCode(const char* headers, int32_t length) {
  const int32_t end = lineEnd(headers, length, 0);
  int32_t i = 0;
  while (i < end && headers[i] != ' ') ++i;
  while (i < end && headers[i] == ' ') ++i;
  // The digits are counted before any is added up: a server's status of
  // ten digits must not overflow the sum (nor wrap to a code it is not).
  const int32_t first = i;
  while (i < end && headers[i] >= '0' && headers[i] <= '9') ++i;
  // "302\r\n" gives 302, while "20", "2000" or "200x" give 0.
  if (i - first != 3 || (i < end && headers[i] != ' ')) return 0;
  return (headers[first] - '0') * 100 + (headers[first + 1] - '0') * 10 + (headers[first + 2] - '0');
}

bool FindHeader(const char* headers, int32_t length, const char* name, const char** value, int32_t* valueLength) {
  const int32_t nameLength = int32_t(std::strlen(name));
  // Header lines follow the status line.
  for (int32_t start = lineEnd(headers, length, 0) + 2; start < length;) {
    const int32_t end = lineEnd(headers, length, start);
    // The colon must follow the name at once, so "Name :v" never matches. The empty line ending
    // the block never matches either.
    bool match = end - start > nameLength && headers[start + nameLength] == ':';
    for (int32_t i = 0; match && i < nameLength; ++i) match = lower(headers[start + i]) == lower(name[i]);
    if (match) {
      int32_t from = start + nameLength + 1;
      int32_t to = end;
      while (from < to && blank(headers[from])) ++from;
      while (to > from && blank(headers[to - 1])) --to;
      *value = headers + from;
      *valueLength = to - from;
      return true;
    }
    start = end + 2;
  }
  return false;
}

bool ParseLength(const char* text, int32_t length, int32_t* out) {
  if (length <= 0) return false;
  int64_t value = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > kLargest) return false;
  }
  *out = int32_t(value);
  return true;
}

bool ParseChunkSize(const char* line, int32_t length, int32_t* out) {
  int64_t size = 0;
  int32_t i = 0;
  for (int digit; i < length && (digit = hexValue(line[i])) >= 0; ++i) {
    size = size * 16 + digit;
    // The size plus its 2-byte line end must fit, because the client keeps size + 2 in chunkLeft_.
    // So 7FFFFFFD passes and 7FFFFFFE fails.
    if (size + 2 > kLargest) return false;
  }
  if (i == 0) return false;
  while (i < length && blank(line[i])) ++i;
  // After the digits only blanks may follow, then the end or a ";" extension. So "4 ; x" gives 4
  // and "4x" fails.
  if (i < length && line[i] != ';') return false;
  *out = int32_t(size);
  return true;
}

bool ContainsNoCase(const char* text, int32_t length, const char* word) {
  const int32_t wordLength = int32_t(std::strlen(word));
  for (int32_t at = 0; at + wordLength <= length; ++at) {
    int32_t i = 0;
    while (i < wordLength && lower(text[at + i]) == word[i]) ++i;
    if (i == wordLength) return true;
  }
  return false;
}

}  // namespace qkhttp
