#include "module/game/base/number_text.h"

#include <locale.h>
#include <stdlib.h>

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* skipSpace(const char* text) {
  while (isSpace(*text)) ++text;
  return text;
}

// Made on first use and kept for the process: the conversions must not
// follow whatever locale the process runs in.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

}  // namespace

int32_t leadingInt32(const char* text) {
  if (!text) return 0;
  text = skipSpace(text);
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Accumulated as a negative number, whose range is one larger.
  constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (*text - '0');
  if (negative) return magnitude >= kLimit ? INT32_MIN : int32_t(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude);
}

double leadingDouble(const char* text) {
  if (!text) return 0.0;
  const char* number = skipSpace(text);
  const char* digits = number + (*number == '-' || *number == '+');
  // Hexadecimal forms are no decimal numbers: their leading "0" is all
  // that counts.
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return *number == '-' ? -0.0 : 0.0;
  const locale_t locale = cLocale();
  return locale ? strtod_l(number, nullptr, locale) : strtod(number, nullptr);
}
