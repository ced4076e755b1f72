// String routines. Bytes compare as unsigned; a null source reads as the
// empty string and a null destination is left alone, so a stray null
// pointer in host code does not crash.
#include <cstdint>

#include "qvo_string.h"

namespace {

using uchar = unsigned char;

uchar ByteAt(const char* p) { return static_cast<uchar>(*p); }

}  // namespace

size_t qvoStrLen(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p) ++p;
  return static_cast<size_t>(p - text);
}

size_t qvoStrNLen(const char* text, size_t max) {
  if (!text) return 0;
  size_t n = 0;
  while (n < max && text[n]) ++n;
  return n;
}

size_t qvoWStrLen(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

char* qvoStrCopy(char* dest, const char* src) {
  if (!dest) return dest;
  if (!src) src = "";
  char* d = dest;
  while ((*d++ = *src++) != 0) {
  }
  return dest;
}

char* qvoStrNCopy(char* dest, const char* src, size_t n) {
  if (!dest) return dest;
  if (!src) src = "";
  size_t i = 0;
  for (; i < n && src[i]; ++i) dest[i] = src[i];
  for (; i < n; ++i) dest[i] = 0;
  return dest;
}

size_t qvoStrLCopy(char* dest, const char* src, size_t size) {
  const size_t length = qvoStrLen(src);
  if (!dest || size == 0) return length;
  const size_t take = length < size - 1 ? length : size - 1;
  for (size_t i = 0; i < take; ++i) dest[i] = src[i];
  dest[take] = 0;
  return length;
}

char* qvoStrNCat(char* dest, const char* src, size_t n) {
  if (!dest) return dest;
  if (!src) src = "";
  char* d = dest + qvoStrLen(dest);
  for (size_t i = 0; i < n && src[i]; ++i) *d++ = src[i];
  *d = 0;
  return dest;
}

size_t qvoStrLCat(char* dest, const char* src, size_t size) {
  const size_t destLength = qvoStrLen(dest);
  const size_t srcLength = qvoStrLen(src);
  if (!dest || size == 0 || destLength >= size - 1) return destLength + srcLength;
  const size_t room = size - 1 - destLength;
  const size_t take = srcLength < room ? srcLength : room;
  for (size_t i = 0; i < take; ++i) dest[destLength + i] = src[i];
  dest[destLength + take] = 0;
  return destLength + srcLength;
}

int qvoStrCompare(const char* a, const char* b) {
  return qvoStrNCompare(a, b, SIZE_MAX);
}

int qvoStrNCompare(const char* a, const char* b, size_t n) {
  if (!a) a = "";
  if (!b) b = "";
  for (size_t i = 0; i < n; ++i) {
    const int diff = ByteAt(a + i) - ByteAt(b + i);
    if (diff != 0 || a[i] == 0) return diff;
  }
  return 0;
}

int qvoToUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

int qvoToLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Folds to upper case, so '_' (0x5F) sorts after every letter.
int qvoStrICompare(const char* a, const char* b) {
  return qvoStrNICompare(a, b, SIZE_MAX);
}

int qvoStrNICompare(const char* a, const char* b, size_t n) {
  if (!a) a = "";
  if (!b) b = "";
  for (size_t i = 0; i < n; ++i) {
    const int diff = qvoToUpper(ByteAt(a + i)) - qvoToUpper(ByteAt(b + i));
    if (diff != 0 || a[i] == 0) return diff;
  }
  return 0;
}

// c is compared with the unsigned byte value: (char)0xE9, which is
// negative, matches nothing. Searching for NUL finds nothing either.
char* qvoStrChr(const char* text, int c) {
  if (!text || c == 0) return nullptr;
  for (const char* p = text; *p; ++p)
    if (ByteAt(p) == c) return const_cast<char*>(p);
  return nullptr;
}

char* qvoStrRChr(const char* text, int c) {
  if (!text || c == 0) return nullptr;
  const char* found = nullptr;
  for (const char* p = text; *p; ++p)
    if (ByteAt(p) == c) found = p;
  return const_cast<char*>(found);
}

// An empty text finds nothing, not even the empty pattern.
char* qvoStrStr(const char* text, const char* pattern) {
  if (!text || !*text) return nullptr;
  if (!pattern || !*pattern) return const_cast<char*>(text);
  for (const char* start = text; *start; ++start) {
    size_t i = 0;
    while (pattern[i] && start[i] == pattern[i]) ++i;
    if (!pattern[i]) return const_cast<char*>(start);
  }
  return nullptr;
}
