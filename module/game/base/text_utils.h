// Small text helpers many game files share: "|" lists, colours written as
// 0xRRGGBB, numbers as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends the pieces of `text` between occurrences of `separator` to
// `pieces` (which is not cleared). Empty pieces count: "" gives one empty
// piece, "a|" gives "a" and "". An empty separator gives the whole text.
void splitString(std::string text, const char* separator, std::vector<std::string>& pieces);
// One float per text, in order (the leading decimal number; 0 for a text
// that is none).
std::vector<float> parseFloatList(const std::vector<std::string>& texts);

struct ColorBytes {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};
// The two-digit hexadecimal numbers at positions 2, 4 and 6 of a text of
// the form 0xRRGGBB; a text shorter than that gives black.
ColorBytes parseColorHex(const std::string& text);
// The decimal text of a number.
std::string intToText(int32_t value);
// A double as a text stream writes it by default (up to six significant
// digits, "%g"), whatever the process locale.
std::string doubleToText(double value);
