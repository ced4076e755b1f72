// Formatted output: sprintf / vsnprintf of the host.
//
// Differences from the C library worth knowing:
// - "%f" ignores flags, width and precision and prints at most 4 fraction
//   digits, truncated (2.0 -> "2", 1.0/3 -> "0.3333").
// - "%n" stores 0, not the count. Unknown conversions print "%" and the
//   letter. "%b" is base 2.
// - Only "ll", "I64" and "L" read a 64-bit integer; every other length
//   reads an int ("%ld" and "%hd" alike; "h" does not truncate).
// - "%p" reads a pointer and prints "0x" and at least 8 lower-case hex digits.
// - "%ls", "%ws" and "%S" take char16_t strings and print their low bytes.
// - The result of the bounded form is the length stored, not the length
//   the whole text would need.
#include <climits>
#include <cmath>
#include <cstdint>

#include "qvo_string.h"
#include "qvo_string_internal.h"

namespace {

using qvo::str::IsDecimal;

// The output side of one call's character stream.
class OutStream {
 public:
  OutStream(char* buffer, size_t limit, bool bounded)
      : position_(buffer), limit_(limit), bounded_(bounded) {}

  void Put(char c) { Repeat(c, 1); }

  // In bounded mode only what fits is stored, but everything is counted,
  // so a huge width costs no more than the room left.
  void Repeat(char c, size_t n) {
    size_t store = n;
    if (bounded_) {
      const size_t room = count_ < limit_ ? limit_ - count_ : 0;
      if (store > room) store = room;
    }
    for (size_t i = 0; i < store; ++i) *position_++ = c;
    count_ += n;
  }

  void Write(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(text[i]);
  }

  size_t count() const { return count_; }

 private:
  char* position_;
  size_t limit_;
  size_t count_ = 0;
  bool bounded_;
};

enum class Length { kNone, kH, kL, kLongDouble, kW, kI64, kZ, kLL };

struct Directive {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool blank = false;
  bool alternate = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  Length length = Length::kNone;
};

constexpr int kMaxField = 1 << 30;

int ReadCount(const char*& f) {
  int value = 0;
  while (IsDecimal(*f)) {
    if (value < kMaxField) value = value * 10 + (*f - '0');
    ++f;
  }
  return value < kMaxField ? value : kMaxField;
}

int Magnitude(int value) {
  if (value == INT_MIN) return kMaxField;
  const int m = value < 0 ? -value : value;
  return m < kMaxField ? m : kMaxField;
}

void ParseDirective(const char*& f, va_list* args, Directive& d) {
  for (;; ++f) {
    if (*f == '-') d.left = true;
    else if (*f == '0') d.zero = true;
    else if (*f == '+') d.plus = true;
    else if (*f == ' ') d.blank = true;
    else if (*f == '#') d.alternate = true;
    else break;
  }

  if (*f == '*') {
    ++f;
    const int w = va_arg(*args, int);
    if (w < 0) d.left = true;
    d.width = Magnitude(w);
  } else if (IsDecimal(*f)) {
    d.width = ReadCount(f);
  }
  if (d.left) d.zero = false;

  if (*f == '.') {
    ++f;
    if (*f == '*') {
      ++f;
      const int p = va_arg(*args, int);
      d.precision = p < 0 ? 0 : Magnitude(p);
    } else {
      d.precision = ReadCount(f);
    }
  }

  bool haveLength = true;
  switch (*f) {
    case 'h': d.length = Length::kH; ++f; break;
    case 'l': d.length = Length::kL; ++f; break;
    case 'L': d.length = Length::kLongDouble; ++f; break;
    case 'w': d.length = Length::kW; ++f; break;
    case 'I':
      if (f[1] == '6' && f[2] == '4') {
        d.length = Length::kI64;
        f += 3;
      } else {
        haveLength = false;
      }
      break;
    case 'Z':
      switch (f[1]) {
        case 'X': case 'b': case 'd': case 'i': case 'o': case 'u': case 'x':
          d.length = Length::kZ;
          ++f;
          break;
        default:
          haveLength = false;
      }
      break;
    default:
      haveLength = false;
  }
  if (haveLength && *f == 'l') {
    d.length = Length::kLL;
    ++f;
  }
}

bool Reads64(Length length) {
  return length == Length::kLL || length == Length::kI64 || length == Length::kLongDouble;
}

void EmitInteger(OutStream& out, const Directive& d, uint64_t magnitude, char sign, unsigned base,
                 bool upper, const char* prefix, int minDigits) {
  char digits[64];
  int n = 0;
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = alphabet[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);

  size_t prefixLength = 0;
  while (prefix[prefixLength]) ++prefixLength;
  const size_t zeros = minDigits > n ? static_cast<size_t>(minDigits - n) : 0;
  const size_t body = (sign ? 1 : 0) + prefixLength + zeros + static_cast<size_t>(n);
  const size_t pad = d.width > 0 && static_cast<size_t>(d.width) > body ? d.width - body : 0;

  if (!d.left && !d.zero) out.Repeat(' ', pad);
  if (sign) out.Put(sign);
  out.Write(prefix, prefixLength);
  out.Repeat('0', zeros + (d.zero ? pad : 0));
  while (n > 0) out.Put(digits[--n]);
  if (d.left) out.Repeat(' ', pad);
}

void EmitPadded(OutStream& out, const Directive& d, size_t length) {
  if (!d.left && d.width > 0 && static_cast<size_t>(d.width) > length)
    out.Repeat(' ', d.width - length);
}

void EmitPaddedEnd(OutStream& out, const Directive& d, size_t length) {
  if (d.left && d.width > 0 && static_cast<size_t>(d.width) > length)
    out.Repeat(' ', d.width - length);
}

void EmitBytes(OutStream& out, const Directive& d, const char* text) {
  if (!text) text = "<NULL>";
  size_t length = 0;
  while ((d.precision < 0 || length < static_cast<size_t>(d.precision)) && text[length]) ++length;
  EmitPadded(out, d, length);
  out.Write(text, length);
  EmitPaddedEnd(out, d, length);
}

void EmitUnits(OutStream& out, const Directive& d, const char16_t* text) {
  if (!text) {
    EmitBytes(out, d, nullptr);
    return;
  }
  size_t length = 0;
  while ((d.precision < 0 || length < static_cast<size_t>(d.precision)) && text[length]) ++length;
  EmitPadded(out, d, length);
  for (size_t i = 0; i < length; ++i) out.Put(static_cast<char>(text[i] & 0xFF));
  EmitPaddedEnd(out, d, length);
}

void EmitUnsigned(OutStream& out, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.Put(digits[--n]);
}

// Exact decimal digits of an integral double of 2^64 or more.
void EmitHugeInteger(OutStream& out, double value) {
  constexpr uint32_t kLimbBase = 1000000000;
  uint32_t limbs[40];  // little-endian, base 10^9; DBL_MAX has 309 digits
  int count = 0;

  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  while (mantissa != 0) {
    limbs[count++] = static_cast<uint32_t>(mantissa % kLimbBase);
    mantissa /= kLimbBase;
  }
  while (exponent > 0) {
    const int shift = exponent < 29 ? exponent : 29;
    uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
      const uint64_t v = (static_cast<uint64_t>(limbs[i]) << shift) + carry;
      limbs[i] = static_cast<uint32_t>(v % kLimbBase);
      carry = v / kLimbBase;
    }
    while (carry != 0) {
      limbs[count++] = static_cast<uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
    exponent -= shift;
  }

  EmitUnsigned(out, limbs[count - 1]);
  for (int i = count - 2; i >= 0; --i) {
    char group[9];
    uint32_t v = limbs[i];
    for (int k = 8; k >= 0; --k, v /= 10) group[k] = static_cast<char>('0' + v % 10);
    out.Write(group, 9);
  }
}

// The integer part, then at most 4 fraction digits, each truncated, and
// no trailing digits once the rest is exactly 0. Beyond the 32-bit range
// the integer part is printed in full; infinities and NaN print as words.
void EmitFixed(OutStream& out, double value) {
  if (std::isnan(value)) {
    out.Write("nan", 3);
    return;
  }
  if (value < 0) {
    out.Put('-');
    value = -value;
  }
  if (std::isinf(value)) {
    out.Write("inf", 3);
    return;
  }

  const double whole = std::trunc(value);
  if (whole < 18446744073709551616.0)
    EmitUnsigned(out, static_cast<uint64_t>(whole));
  else
    EmitHugeInteger(out, whole);

  double rest = value - whole;
  if (rest == 0.0) return;
  out.Put('.');
  double scale = 10.0;
  for (int i = 0; i < 4 && rest != 0.0; ++i) {
    int digit = static_cast<int>(rest * scale);
    if (digit < 0) digit = 0;
    if (digit > 9) digit = 9;
    out.Put(static_cast<char>('0' + digit));
    rest -= static_cast<double>(digit) / scale;
    scale *= 10.0;
  }
}

void Convert(OutStream& out, char conversion, const Directive& d, va_list* args) {
  const bool wide64 = Reads64(d.length);
  const char* prefix = "";
  switch (conversion) {
    case 'd':
    case 'i': {
      const int64_t value = wide64 ? va_arg(*args, int64_t) : va_arg(*args, int);
      const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      const char sign = value < 0 ? '-' : (d.plus ? '+' : (d.blank ? ' ' : 0));
      EmitInteger(out, d, magnitude, sign, 10, false, "", d.precision < 0 ? 1 : d.precision);
      return;
    }
    case 'u':
    case 'o':
    case 'b':
    case 'x':
    case 'X': {
      const uint64_t value = wide64 ? va_arg(*args, uint64_t) : va_arg(*args, unsigned);
      unsigned base = 10;
      if (conversion == 'o') {
        base = 8;
        if (d.alternate) prefix = "0";
      } else if (conversion == 'b') {
        base = 2;
      } else if (conversion != 'u') {
        base = 16;
        if (d.alternate) prefix = conversion == 'x' ? "0x" : "0X";
      }
      EmitInteger(out, d, value, 0, base, conversion == 'X', prefix, d.precision < 0 ? 1 : d.precision);
      return;
    }
    case 'p': {
      // A pointer-sized argument: reading 32 bits would shift every later one.
      const uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
      int minDigits = d.precision < 0 ? 1 : d.precision;
      if (d.width < 0 && minDigits < 8) minDigits = 8;
      EmitInteger(out, d, value, 0, 16, false, "0x", minDigits);
      return;
    }
    case 'c':
    case 'C': {
      const char c = static_cast<char>(va_arg(*args, int) & 0xFF);
      EmitPadded(out, d, 1);
      out.Put(c);
      EmitPaddedEnd(out, d, 1);
      return;
    }
    case 's':
      if (d.length == Length::kL || d.length == Length::kLL || d.length == Length::kW)
        EmitUnits(out, d, va_arg(*args, const char16_t*));
      else
        EmitBytes(out, d, va_arg(*args, const char*));
      return;
    case 'S':
      if (d.length == Length::kH)
        EmitBytes(out, d, va_arg(*args, const char*));
      else
        EmitUnits(out, d, va_arg(*args, const char16_t*));
      return;
    // e, E, g and G have no rendering of their own here; they take their
    // double (so later arguments stay in step) and print it as %f does.
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      EmitFixed(out, va_arg(*args, double));
      return;
    case 'n': {
      int* target = va_arg(*args, int*);
      if (target) *target = 0;
      return;
    }
    case '%':
      out.Put('%');
      return;
    default:
      out.Put('%');
      out.Put(conversion);
      return;
  }
}

void FormatInto(OutStream& out, const char* format, va_list* args) {
  if (!format) return;
  for (const char* f = format; *f;) {
    if (*f != '%') {
      out.Put(*f++);
      continue;
    }
    ++f;
    Directive d;
    ParseDirective(f, args, d);
    if (*f == 0) {  // "%" at the very end of the format
      out.Put('%');
      break;
    }
    Convert(out, *f++, d, args);
  }
}

int ClampCount(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int qvoStrPrintfV(char* buffer, const char* format, va_list args) {
  if (!buffer) return 0;
  OutStream out(buffer, 0, false);
  va_list copy;
  va_copy(copy, args);
  FormatInto(out, format, &copy);
  va_end(copy);
  buffer[out.count()] = 0;
  return ClampCount(out.count());
}

int qvoStrPrintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = qvoStrPrintfV(buffer, format, args);
  va_end(args);
  return n;
}

int qvoStrFormatV(char* buffer, size_t size, const char* format, va_list args) {
  if (!buffer || size == 0) return -1;
  OutStream out(buffer, size, true);
  va_list copy;
  va_copy(copy, args);
  FormatInto(out, format, &copy);
  va_end(copy);
  // A full buffer gives up its last character to the NUL.
  const size_t stored = out.count() < size ? out.count() : size - 1;
  buffer[stored] = 0;
  return ClampCount(stored);
}

int qvoStrFormat(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = qvoStrFormatV(buffer, size, format, args);
  va_end(args);
  return n;
}
