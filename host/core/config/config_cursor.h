// A read position in one NUL-terminated line of a configuration text, with
// the bounded reads its grammar is made of. A read that fails leaves the
// position where it was, so callers can try one form after another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/text/scan.h"
#include "host/core/util/qvo_string.h"

// Space, TAB, LF, VT, FF and CR.
inline bool qvoConfigIsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class qvoConfigCursor {
 public:
  explicit qvoConfigCursor(const char* at) : at_(at) {}

  const char* position() const { return at_; }
  char peek() const { return *at_; }
  bool atEnd() const { return *at_ == '\0'; }

  void skipBlanks() {
    while (qvoConfigIsBlank(*at_)) ++at_;
  }

  bool onlyBlanksLeft() const {
    const char* p = at_;
    while (qvoConfigIsBlank(*p)) ++p;
    return *p == '\0';
  }

  bool accept(char c) {
    if (c == '\0' || *at_ != c) return false;
    ++at_;
    return true;
  }

  bool accept(const char* word) {
    size_t n = qvoStrLen(word);
    if (qvoStrNCompare(at_, word, n) != 0) return false;
    at_ += n;
    return true;
  }

  // Copies 1 to `most` characters that `take` accepts into `out` (room for
  // most + 1 bytes) and terminates it. Returns the count; 0 reads nothing.
  template <typename Take>
  size_t readRun(char* out, size_t most, Take take) {
    size_t n = 0;
    while (n < most && at_[n] != '\0' && take(at_[n])) {
      out[n] = at_[n];
      ++n;
    }
    out[n] = '\0';
    at_ += n;
    return n;
  }

  // Integers in scanf's syntax: blanks and a sign first; %i also reads
  // "0x" hexadecimal and leading-0 octal.
  bool readInt(int32_t* out) { return readNumber("%i%n", out); }
  bool readDecimal(int32_t* out) { return readNumber("%d%n", out); }
  bool readUnsigned(uint32_t* out) { return readNumber("%u%n", out); }

 private:
  template <typename T>
  bool readNumber(const char* format, T* out) {
    T value = 0;
    int used = 0;
    if (qvoStrScan(at_, format, &value, &used) != 1 || used <= 0) return false;
    *out = value;
    at_ += used;
    return true;
  }

  const char* at_;
};
