// Reading the text of an HTTP response: the end of its headers, the status
// code, header values and chunk lines. Every reader is bounded by the
// length it is given and refuses numbers that do not fit 31 bits.
#pragma once

#include <cstdint>

namespace qkhttp {

// The index just past the first "\r\n\r\n" of text[0, length), searching
// from `from`; -1 when there is none.
int32_t FindHeaderEnd(const char* text, int32_t length, int32_t from);
// The number of the status line ("HTTP/1.1 200 OK" gives 200); 0 when the
// line holds no three-digit code.
int32_t StatusCode(const char* headers, int32_t length);
// The value of the first header line whose name is `name` (any letter
// case): the text after the colon with blanks trimmed at both ends. False
// when no header line has the name; the status line is never one.
bool FindHeader(const char* headers, int32_t length, const char* name, const char** value, int32_t* valueLength);
// A decimal number of digits only that fits 31 bits.
bool ParseLength(const char* text, int32_t length, int32_t* out);
// The size of a chunk line (without its line end): hexadecimal digits,
// then blanks or a ";" extension; false when it is no such line or the size
// with its line end does not fit 31 bits.
bool ParseChunkSize(const char* line, int32_t length, int32_t* out);
// Whether `word` (lower case) occurs in text[0, length), any letter case.
bool ContainsNoCase(const char* text, int32_t length, const char* word);

}  // namespace qkhttp
