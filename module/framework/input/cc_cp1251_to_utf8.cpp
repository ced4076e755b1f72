/*
 * Converts Windows-1251 bytes to UTF-8 one character at a time through the code page's table,
 * ending before any character that does not fit.
 */
#include "module/framework/input/cc_cp1251_to_utf8.h"

#include <cstdint>

#include "common/cp1251/cp1251.h"

namespace scene2d {

size_t ccCp1251ToUtf8(const char* text, char* out, size_t outSize) {
  // With no room at all, nothing is written, not even a terminator.
  if (outSize == 0) return 0;
  size_t length = 0;
  for (const char* p = text; p && *p; ++p) {
    const uint32_t character = qvoCp1251ToUnicode(uint8_t(*p));
    if (character == 0) continue;
    char bytes[3];
    size_t count;
    if (character < 0x80) {
      bytes[0] = char(character);
      count = 1;
    } else if (character < 0x800) {
      bytes[0] = char(0xC0 | (character >> 6));
      bytes[1] = char(0x80 | (character & 0x3F));
      count = 2;
    } else {
      bytes[0] = char(0xE0 | (character >> 12));
      bytes[1] = char(0x80 | ((character >> 6) & 0x3F));
      bytes[2] = char(0x80 | (character & 0x3F));
      count = 3;
    }
    // One byte is kept for the terminator. With outSize 4 and two bytes written, a two-byte
    // character gives 2 + 2 = 4, which is not below 4, so the text ends there.
    if (length + count >= outSize) break;
    for (size_t i = 0; i < count; ++i) out[length++] = bytes[i];
  }
  out[length] = '\0';
  return length;
}

}  // namespace scene2d
