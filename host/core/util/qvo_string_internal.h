// Helpers shared by the routines of qvo_string.h and text/scan.h; not for
// other callers.
#pragma once

#include <cstddef>

namespace qvo::str {

inline bool IsBlank(unsigned c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool IsDecimal(unsigned c) { return c >= '0' && c <= '9'; }

// Value of c as a digit of bases up to 36 (0-9, a-z, A-Z); 99 for none.
inline unsigned DigitValue(unsigned c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// qvoStrToDouble reading at most `length` characters, so the scanner can
// convert a width-limited number in place.
double ParseDouble(const char* text, size_t length, const char** end);

// One step of UTF-8 decoding at p, with `available` bytes (at least 1) left.
struct Utf8Step {
  char16_t unit;
  size_t used;     // bytes consumed
  bool truncated;  // a 2- or 3-byte sequence ran past `available`
};
Utf8Step DecodeUtf8(const unsigned char* p, size_t available);

}  // namespace qvo::str
