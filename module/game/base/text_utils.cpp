/*
 * Text helpers. splitString scans for the separator, and parseFloatList reads through the
 * locale-independent leadingDouble. parseColorHex reads fixed hex fields, and the number writers
 * use std::to_chars, which ignores the locale.
 */
#include "module/game/base/text_utils.h"

#include <charconv>
#include <cstring>

#include "module/game/base/number_text.h"

void splitString(std::string text, const char* separator, std::vector<std::string>& pieces) {
  const size_t separatorLength = std::strlen(separator);
  if (separatorLength == 0) {
    pieces.push_back(std::move(text));
    return;
  }
  size_t position = 0;
  // Each search starts just past the previous separator, so adjacent separators yield an empty
  // piece: "a::::b" split at "::" gives "a", "", "b".
  for (size_t found; (found = text.find(separator, position, separatorLength)) != std::string::npos;
       position = found + separatorLength)
    pieces.push_back(text.substr(position, found - position));
  // The tail after the last separator is appended even when it is empty.
  pieces.push_back(text.substr(position));
}

std::vector<float> parseFloatList(const std::vector<std::string>& texts) {
  std::vector<float> numbers;
  numbers.reserve(texts.size());
  for (const std::string& text : texts) numbers.push_back(float(leadingDouble(text.c_str())));
  return numbers;
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hexadecimal digits of a two-character field, as a base-16
// conversion of those two characters reads them.
uint8_t hexPair(const char* field) {
  const int high = hexDigit(field[0]);
  // A non-digit first character makes the field 0, while a non-digit second character keeps the
  // single high digit: "1G" gives 1.
  if (high < 0) return 0;
  const int low = hexDigit(field[1]);
  return uint8_t(low < 0 ? high : high * 16 + low);
}

}  // namespace

ColorBytes parseColorHex(const std::string& text) {
  // Shorter texts would be read past their end.
  if (text.size() < 8) return {};
  // Positions 0 and 1 are never read, so any two-character prefix is accepted.
  return {hexPair(&text[2]), hexPair(&text[4]), hexPair(&text[6])};
}

std::string intToText(int32_t value) {
  char digits[16];
  // Sixteen characters hold the longest int32 text, the 11 of INT32_MIN, so to_chars succeeds for
  // every value.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : std::string();
}

std::string doubleToText(double value) {
  char digits[32];
  // General format with precision 6 matches %g, so 1234567 becomes 1.23457e+06; 32 characters hold
  // any such text.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  return error == std::errc() ? std::string(digits, end) : std::string();
}
