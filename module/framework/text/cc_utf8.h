// UTF-8 as the framework reads it: code points for the TrueType renderer,
// 16-bit units for the bitmap-font labels. No decoder reads past the
// terminating zero: a sequence it cuts short is one unit of 0xFFFF.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"

namespace scene2d {

// The text as UTF-16 code units, without a terminator.
using ccUtf16List = ccVector<uint16_t>;

// The code point at *text, or -1 at the terminating zero (nothing is
// consumed there); *text moves past the bytes used. A lead byte 110xxxxx
// takes one continuation byte, 1110xxxx two, 11110xxx three, each giving
// its low 6 bits unchecked; any other byte is its own value. A sequence
// cut by the terminator gives 0xFFFF and stops at the terminator.
int32_t ccUtf8NextChar(const char** text);

// The length of the sequence that the lead byte starts: 1 below 0xC0 and
// for 0xFE-0xFF, then 2, 3, 4, 5 and 6 bytes.
uint32_t ccUtf8SequenceLength(uint8_t lead);
// The code point of one whole sequence of `length` bytes, or -1 when the
// lead byte is a continuation byte or 0xFE-0xFF, or a following byte is
// outside 0x80-0xBF.
int32_t ccUtf8GetChar(const uint8_t* sequence, uint32_t length);
// One unit a sequence, code points above 0xFFFF cut to 16 bits and
// undecodable sequences as 0xFFFF.
ccUtf16List ccUtf8ToUtf16(const char* text);
// The same, for a null text an empty list.
ccUtf16List ccUtf16ListFromString(const char* text);

// 9-13, 32, 133, 160, 5760, 8192-8202, 8232, 8233, 8239, 8287, 12288.
bool ccIsUnicodeSpace(uint16_t unit);
// Removes the run of such units at the end.
void ccUtf16TrimTrailingSpace(ccUtf16List* list);

}  // namespace scene2d
