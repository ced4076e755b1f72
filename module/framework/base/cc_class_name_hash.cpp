/*
 * Hashes a NUL-terminated text into 32 bits: each step multiplies by 16777619, then XORs in the
 * byte, with a-z raised to A-Z.
 */
#include "module/framework/base/cc_class_name_hash.h"

namespace scene2d {

uint32_t ccClassNameHash(const char* text) {
  uint32_t hash = 0;
  for (const char* p = text; *p; ++p) {
    uint8_t byte = uint8_t(*p);
    if (byte >= 'a' && byte <= 'z') byte = uint8_t(byte - 'a' + 'A');
    hash = (hash * 16777619u) ^ byte;
  }
  return hash;
}

}  // namespace scene2d
