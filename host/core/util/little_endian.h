// Little-endian reads of the byte formats the host reads and writes
// itself (gzip trailers, stored records): one place for the byte order.
#pragma once

#include <cstdint>

// The 32-bit value of the four bytes at p, lowest first.
inline uint32_t qvoReadLittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
