// strtol / strtoul / strtod of the host: no overflow checks, no locale.
#include <cfloat>
#include <cstdint>

#include "qvo_string.h"
#include "qvo_string_internal.h"

namespace qvo::str {
namespace {

// Literals rather than computed powers so every factor is correctly rounded.
constexpr double kPow10[100] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
    1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44,
    1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59,
    1e60, 1e61, 1e62, 1e63, 1e64, 1e65, 1e66, 1e67, 1e68, 1e69, 1e70, 1e71, 1e72, 1e73, 1e74,
    1e75, 1e76, 1e77, 1e78, 1e79, 1e80, 1e81, 1e82, 1e83, 1e84, 1e85, 1e86, 1e87, 1e88, 1e89,
    1e90, 1e91, 1e92, 1e93, 1e94, 1e95, 1e96, 1e97, 1e98, 1e99};

// kFraction[k] = 10^-k; fraction digits past the 59th are ignored.
constexpr int kMaxFractionDigits = 59;
// Index k holds 10^-k. The parser increments k before reading the table, so the first fraction
// digit uses kFraction[1].
constexpr double kFraction[kMaxFractionDigits + 1] = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11,
    1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23,
    1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29, 1e-30, 1e-31, 1e-32, 1e-33, 1e-34, 1e-35,
    1e-36, 1e-37, 1e-38, 1e-39, 1e-40, 1e-41, 1e-42, 1e-43, 1e-44, 1e-45, 1e-46, 1e-47,
    1e-48, 1e-49, 1e-50, 1e-51, 1e-52, 1e-53, 1e-54, 1e-55, 1e-56, 1e-57, 1e-58, 1e-59};

// Once the exponent reaches this value, later exponent digits are still consumed but not
// accumulated, so the int cannot overflow. Any exponent this large replaces the whole result.
constexpr int kHugeExponent = 1000;

// Values of 16 or more become 99, so a base of 17 to 36 still accepts only 0-9, a-f and A-F.
unsigned HexDigitValue(unsigned c) {
  unsigned d = DigitValue(c);
  return d < 16 ? d : 99;
}

}  // namespace

// at() returns 0 for any index at or past length, so both length and a NUL stop the scan. *end
// gets text itself when no digit is found, even if blanks or a sign were skipped.
double ParseDouble(const char* text, size_t length, const char** end) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  auto at = [&](size_t k) -> unsigned { return k < length ? s[k] : 0u; };

  while (at(i) != 0 && IsBlank(at(i))) ++i;
  bool negative = false;
  if (at(i) == '-' || at(i) == '+') {
    negative = at(i) == '-';
    ++i;
  }

  double result = 0.0;
  bool anyDigit = false;
  while (IsDecimal(at(i))) {
    // Integer digits are accumulated exactly as in base 10: "25" gives 2 * 10 + 5 = 25.
    result = result * 10.0 + static_cast<double>(at(i) - '0');
    anyDigit = true;
    ++i;
  }
  if (at(i) == '.') {
    ++i;
    int k = 0;
    while (IsDecimal(at(i))) {
      // Each fraction digit is scaled by its own power: "0.25" adds 2 * 0.1 + 5 * 0.01. Digits
      // past the 59th are consumed but add nothing.
      if (++k <= kMaxFractionDigits) result += static_cast<double>(at(i) - '0') * kFraction[k];
      anyDigit = true;
      ++i;
    }
  }
  if (!anyDigit) {
    if (end) *end = text;
    return 0.0;
  }

  // The exponent counts only with at least one digit; else the "e" stays unread.
  if (at(i) == 'e' || at(i) == 'E') {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (at(j) == '-' || at(j) == '+') {
      negativeExponent = at(j) == '-';
      ++j;
    }
    // Without a digit after 'e' and an optional sign, i is not advanced, so "1e+" stops at index 1
    // and keeps 1.0.
    if (IsDecimal(at(j))) {
      int exponent = 0;
      while (IsDecimal(at(j))) {
        if (exponent < kHugeExponent) exponent = exponent * 10 + static_cast<int>(at(j) - '0');
        ++j;
      }
      i = j;
      // Example "1e-320": 320 % 100 = 20 divides by 1e20, then three divisions by 1e100 reach the
      // subnormal 1e-320. A positive exponent of 1000 or more gives DBL_MAX even when the mantissa
      // is 0.
      if (exponent >= kHugeExponent) {
        result = negativeExponent ? 0.0 : DBL_MAX;
      } else if (negativeExponent) {
        result /= kPow10[exponent % 100];
        for (int h = exponent / 100; h > 0; --h) result /= 1e100;
      } else {
        result *= kPow10[exponent % 100];
        for (int h = exponent / 100; h > 0; --h) result *= 1e100;
      }
    }
  }

  // Zero is never negated, so "-0" yields +0.0.
  if (negative && result != 0.0) result = -result;
  if (end) *end = text + i;
  return result;
}

}  // namespace qvo::str

using qvo::str::DigitValue;
using qvo::str::IsBlank;

double qvoStrToDouble(const char* text, char** end) {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  const char* stop = text;
  // SIZE_MAX means only a NUL stops the parser.
  double value = qvo::str::ParseDouble(text, SIZE_MAX, &stop);
  if (end) *end = const_cast<char*>(stop);
  return value;
}

// The end pointer is where digit reading stopped (after blanks, sign and a
// skipped "0x"), also when no digit was found.
int32_t qvoStrToLong(const char* text, char** end, int base) {
  if (!text) {
    if (end) *end = nullptr;
    return 0;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && IsBlank(*p)) ++p;
  bool negative = false;
  // A '+' right after '-' is also skipped, so "-+5" reads -5. After a '+', a '-' is not a sign and
  // ends the scan.
  if (*p == '-') {
    negative = true;
    ++p;
    if (*p == '+') ++p;
  } else if (*p == '+') {
    ++p;
  }

  // With base 0 or 16, "0x" is skipped even with no hex digit after it. For "0xg" the end is left
  // at index 2.
  const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (base == 0) {
    base = hexPrefix ? 16 : (p[0] == '0' ? 8 : 10);
    if (hexPrefix) p += 2;
  } else if (base == 16 && hexPrefix) {
    p += 2;
  }

  uint32_t value = 0;
  // A negative base reads no digits and returns 0 with the end after any sign or prefix.
  if (base > 0) {
    for (unsigned d; (d = DigitValue(*p)) < static_cast<unsigned>(base); ++p)
      value = value * static_cast<uint32_t>(base) + d;
  }
  if (end) *end = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
  // Overflow wraps modulo 2^32: "4294967297" gives 1, and "2147483648" casts to INT32_MIN.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Unlike qvoStrToLong, base 16 does not skip "0x", and only 0-9, A-F, a-f
// are digits.
uint32_t qvoStrToULong(const char* text, char** end, int base) {
  if (!text) {
    if (end) *end = nullptr;
    return 0;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }

  if (base == 0) {
    // The prefix is taken only when a hex digit follows. Otherwise "0" is read as an octal digit,
    // and the 'x' ends the scan at index 1.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && qvo::str::HexDigitValue(p[2]) < 16) {
      base = 16;
      p += 2;
    } else {
      base = p[0] == '0' ? 8 : 10;
    }
  }

  uint32_t value = 0;
  if (base > 0) {
    for (unsigned d; (d = qvo::str::HexDigitValue(*p)) < static_cast<unsigned>(base); ++p)
      value = value * static_cast<uint32_t>(base) + d;
  }
  if (end) *end = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
  // A minus sign negates in unsigned arithmetic, so "-1" gives 0xFFFFFFFF.
  return negative ? 0u - value : value;
}
