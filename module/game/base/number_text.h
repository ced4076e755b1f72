// The numbers at the start of a text, read as the C conversions read them
// (leading white space, a sign, then digits; the rest is ignored; a text
// without a number gives 0), but independent of the process locale and
// without hexadecimal forms. Every game reader of numbers in texts (XML
// attributes, "|" lists) goes through these.
#pragma once

#include <cstdint>

// The leading base-10 integer, saturated to the 32-bit range.
int32_t leadingInt32(const char* text);
// The leading decimal number with the point as decimal mark (as strtod in
// the C locale, "inf" and "nan" included); out of range gives +-HUGE_VAL
// or 0 as strtod does.
double leadingDouble(const char* text);
