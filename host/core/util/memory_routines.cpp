// memset / memcpy / memmove / memcmp of the host.
#include <cstdint>
#include <cstring>

#include "qvo_string.h"

namespace {

// True when [dest, dest + n) would wrap around the end of the address space.
bool RunsPastAddressSpace(const void* dest, size_t n) {
  // Example: if start is UINTPTR_MAX - 3 and n is 5, then n - 1 = 4 > 3, so the last byte would
  // wrap. n == 0 never wraps.
  const uintptr_t start = reinterpret_cast<uintptr_t>(dest);
  return n != 0 && n - 1 > UINTPTR_MAX - start;
}

constexpr size_t kWordCopyMinimum = 16;

}  // namespace

void* qvoMemSet(void* dest, int value, size_t n) {
  // A null or wrapping range writes nothing and still returns dest.
  if (!dest || RunsPastAddressSpace(dest, n)) return dest;
  unsigned char* d = static_cast<unsigned char*>(dest);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(value);
  return dest;
}

void qvoMemZero(void* dest, size_t n) { qvoMemSet(dest, 0, n); }

// Word copies for aligned blocks of 16 bytes or more, bytes otherwise.
// The blocks must not overlap.
void* qvoMemCopy(void* dest, const void* src, size_t n) {
  if (!dest || !src) return dest;
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  // ORing both addresses with n tests all three at once: the low two bits must be zero, which also
  // makes n a multiple of 4, so the word loop ends exactly at n. Blocks under kWordCopyMinimum are
  // copied byte by byte.
  const bool aligned = ((reinterpret_cast<uintptr_t>(d) | reinterpret_cast<uintptr_t>(s) | n) & 3) == 0;
  if (aligned && n >= kWordCopyMinimum) {
    for (size_t i = 0; i < n; i += 4) {
      uint32_t word;
      std::memcpy(&word, s + i, 4);
      std::memcpy(d + i, &word, 4);
    }
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
  return dest;
}

void* qvoMemMove(void* dest, const void* src, size_t n) {
  if (!dest || !src || dest == src) return dest;
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  // A destination below the source is copied forwards and any other is copied backwards. Either
  // way, each source byte is read before an overlapping write can change it.
  if (reinterpret_cast<uintptr_t>(d) < reinterpret_cast<uintptr_t>(s)) {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
  }
  return dest;
}

int qvoMemCompare(const void* a, const void* b, size_t n) {
  if (n == 0 || a == b) return 0;
  // Null orders before non-null, and two nulls are equal through a == b.
  if (!a || !b) return a ? 1 : -1;
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] - y[i];
  return 0;
}
