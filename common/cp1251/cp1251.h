// The Windows-1251 code page, which the main window's characters and the
// game's typed text use: a byte's Unicode character and back. Bytes below
// 0x80 are ASCII; 0x98 is the page's one undefined byte.
#pragma once

#include <cstdint>

// The character of a byte; 0 for 0x98.
uint32_t qvoCp1251ToUnicode(uint8_t byte);
// The byte of a character, or -1 when the page has none (surrogate halves
// and the undefined byte's slot included).
int32_t qvoCp1251FromUnicode(uint32_t character);
