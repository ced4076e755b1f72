// Typed characters arrive in the Windows-1251 code page; the framework's
// text is UTF-8.
#pragma once

#include <cstddef>

namespace scene2d {

// The Windows-1251 text (up to its terminating zero) as UTF-8 in `out`,
// terminated: bytes below 0x80 as they are, the others as their
// character's two or three bytes; the undefined byte 0x98 gives nothing.
// A character that would not fit whole before the terminator ends the
// text. The number of bytes written, the terminator not counted.
size_t ccCp1251ToUtf8(const char* text, char* out, size_t outSize);

}  // namespace scene2d
