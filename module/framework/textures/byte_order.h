// Fixed-order integers read from file bytes, whatever the machine's order.
#pragma once

#include <cstdint>

namespace scene2d {

inline uint32_t ccReadLittle32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint16_t ccReadBig16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

inline uint32_t ccReadBig32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace scene2d
