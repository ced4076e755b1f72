// Formatted input: sscanf of the host.
//
// Differences from the C library worth knowing:
// - The result is the number of assigned conversions; it is never -1.
// - A blank in the format only marks that input blanks are skipped before
//   the next directive; "[", "c", "C" and "n" skip blanks only then, every
//   other conversion always does.
// - Integers without a length, and with "l", store a 32-bit int ("h":
//   short; "ll", "L", "q": 64-bit). "%p" stores a pointer.
// - "S", "C" and "l" with "s", "c" or "[" decode UTF-8 into char16_t units.
//   For "s" and "c" the width counts characters, for "[" input bytes.
// - "a" allocates the string from the loader heap and stores the block's
//   address through a char** (char16_t** with "l"); the caller frees it
//   with qvoLoaderFree.
// - Unknown conversions are skipped; clashing lengths ("hl", "hh") stop.
#include "host/core/text/scan.h"

#include <cstdint>
#include <initializer_list>

#include "host/core/memory/memory.h"
#include "host/core/util/qvo_string.h"
#include "host/core/util/qvo_string_internal.h"

namespace {

using qvo::str::DigitValue;
using qvo::str::IsBlank;
using qvo::str::IsDecimal;

// The input side of one call's character stream. The NUL ends it.
struct InStream {
  const unsigned char* start;
  const unsigned char* position;

  unsigned Peek() const { return *position; }
  bool AtEnd() const { return *position == 0; }
  void SkipBlanks() {
    while (*position != 0 && IsBlank(*position)) ++position;
  }
  size_t Consumed() const { return static_cast<size_t>(position - start); }

  // Bytes before the NUL, looked at no further than `most`.
  size_t Available(size_t most) const {
    size_t n = 0;
    while (n < most && position[n] != 0) ++n;
    return n;
  }
};

enum class Size { kDefault, kShort, kLong, kLongLong, kLongDouble };

struct ScanDirective {
  bool assign = true;
  bool allocate = false;
  size_t width = 0;  // 0: unlimited
  Size size = Size::kDefault;
};

// Destination of a string conversion: the caller's buffer, a growing
// loader-heap block, or nothing for "*".
class StringTarget {
 public:
  StringTarget(bool assign, bool wide, bool allocate, va_list* args)
      : assign_(assign), wide_(wide), allocate_(allocate && assign) {
    if (!assign_) return;
    if (allocate_) {
      owner_ = va_arg(*args, void**);
    } else {
      data_ = va_arg(*args, void*);
      if (!data_) assign_ = false;
    }
  }

  StringTarget(const StringTarget&) = delete;
  StringTarget& operator=(const StringTarget&) = delete;

  ~StringTarget() {
    if (allocate_ && data_) qvoLoaderFree(data_);  // not handed over
  }

  void Put(char16_t unit) {
    if (!assign_ || failed_) return;
    if (allocate_ && used_ == capacity_ && !Grow()) {
      failed_ = true;
      return;
    }
    if (wide_)
      static_cast<char16_t*>(data_)[used_] = unit;
    else
      static_cast<char*>(data_)[used_] = static_cast<char>(unit);
    ++used_;
  }

  // False when an allocation failed: scanning stops.
  bool Finish(bool terminate) {
    if (terminate) Put(0);
    if (failed_) return false;
    if (allocate_) {
      if (owner_) *owner_ = data_;
      data_ = nullptr;
    }
    return true;
  }

 private:
  static constexpr size_t kFirstBlock = 100;

  // Doubles the block; if that fails, grows it by one unit.
  bool Grow() {
    const size_t unit = wide_ ? sizeof(char16_t) : 1;
    if (!data_) {
      data_ = qvoLoaderAlloc(kFirstBlock * unit);
      capacity_ = data_ ? kFirstBlock : 0;
      return data_ != nullptr;
    }
    for (size_t next : {capacity_ * 2, capacity_ + 1}) {
      if (next <= capacity_ || next > SIZE_MAX / unit) continue;
      if (void* grown = qvoLoaderRealloc(data_, next * unit)) {
        data_ = grown;
        capacity_ = next;
        return true;
      }
    }
    return false;
  }

  bool assign_;
  bool wide_;
  bool allocate_;
  void* data_ = nullptr;
  void** owner_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  bool failed_ = false;
};

// Reads a signed or unsigned integer of `base` (0: the prefixes of %i)
// from at most `width` characters. A "0x" counts as a prefix only when a
// hexadecimal digit follows it; else the "0" is the number.
bool ReadInteger(InStream& in, size_t width, int base, uint64_t& value) {
  const unsigned char* p = in.position;
  size_t left = width ? width : SIZE_MAX;
  auto hexPrefix = [&] {
    return left >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
  };

  bool negative = false;
  if (left > 0 && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
    --left;
  }
  if (base == 0) {
    base = hexPrefix() ? 16 : (left > 0 && *p == '0' ? 8 : 10);
  }
  if (base == 16 && hexPrefix()) {
    p += 2;
    left -= 2;
  }

  uint64_t v = 0;
  bool anyDigit = false;
  for (unsigned d; left > 0 && (d = DigitValue(*p)) < static_cast<unsigned>(base); ++p, --left) {
    v = v * static_cast<unsigned>(base) + d;
    anyDigit = true;
  }
  if (!anyDigit) return false;
  in.position = p;
  value = negative ? 0 - v : v;
  return true;
}

// Collects sign, digits, "." and digits, and an exponent that has digits,
// within the width, then converts them.
bool ReadFloat(InStream& in, size_t width, double& value) {
  const unsigned char* p = in.position;
  size_t left = width ? width : SIZE_MAX;
  auto take = [&] { ++p; --left; };

  if (left > 0 && (*p == '-' || *p == '+')) take();
  bool anyDigit = false;
  while (left > 0 && IsDecimal(*p)) take(), anyDigit = true;
  if (left > 0 && *p == '.') {
    take();
    while (left > 0 && IsDecimal(*p)) take(), anyDigit = true;
  }
  if (!anyDigit) return false;

  if (left > 1 && (*p == 'e' || *p == 'E')) {
    const unsigned char* q = p + 1;
    size_t l = left - 1;
    if (l > 0 && (*q == '-' || *q == '+')) ++q, --l;
    if (l > 0 && IsDecimal(*q)) {
      while (l > 0 && IsDecimal(*q)) ++q, --l;
      p = q;
      left = l;
    }
  }

  const char* text = reinterpret_cast<const char*>(in.position);
  value = qvo::str::ParseDouble(text, static_cast<size_t>(p - in.position), nullptr);
  in.position = p;
  return true;
}

// The 256-entry membership table of a scanset; f points after the "[".
// Returns false when the format ends inside the set.
bool ParseScanset(const unsigned char*& f, bool (&member)[256]) {
  bool negate = false;
  if (*f == '^') {
    negate = true;
    ++f;
  }
  for (bool& m : member) m = false;
  if (*f == ']' || *f == '-') member[*f++] = true;

  int previous = -1;  // the last single member, a possible range start
  for (;;) {
    const unsigned c = *f;
    if (c == 0) return false;
    if (c == ']') break;
    ++f;
    if (c == '-' && previous >= 0 && *f != ']' && *f != 0) {
      if (*f >= previous) {
        for (unsigned x = static_cast<unsigned>(previous); x <= *f; ++x) member[x] = true;
        ++f;
        previous = -1;
        continue;
      }
      member['-'] = true;
      previous = -1;
      continue;
    }
    member[c] = true;
    previous = static_cast<int>(c);
  }
  ++f;  // past "]"
  if (negate)
    for (bool& m : member) m = !m;
  member[0] = false;
  return true;
}

void StoreSigned(va_list* args, Size size, uint64_t value) {
  switch (size) {
    case Size::kShort:
      if (short* t = va_arg(*args, short*)) *t = static_cast<short>(value);
      break;
    case Size::kLongLong:
    case Size::kLongDouble:
      if (int64_t* t = va_arg(*args, int64_t*)) *t = static_cast<int64_t>(value);
      break;
    default:
      if (int32_t* t = va_arg(*args, int32_t*)) *t = static_cast<int32_t>(value);
  }
}

void StoreUnsigned(va_list* args, Size size, uint64_t value) {
  switch (size) {
    case Size::kShort:
      if (unsigned short* t = va_arg(*args, unsigned short*)) *t = static_cast<unsigned short>(value);
      break;
    case Size::kLongLong:
    case Size::kLongDouble:
      if (uint64_t* t = va_arg(*args, uint64_t*)) *t = value;
      break;
    default:
      if (uint32_t* t = va_arg(*args, uint32_t*)) *t = static_cast<uint32_t>(value);
  }
}

void StoreFloat(va_list* args, Size size, double value) {
  switch (size) {
    case Size::kLong:
      if (double* t = va_arg(*args, double*)) *t = value;
      break;
    case Size::kLongLong:
    case Size::kLongDouble:
      if (long double* t = va_arg(*args, long double*)) *t = value;
      break;
    default:
      if (float* t = va_arg(*args, float*)) *t = static_cast<float>(value);
  }
}

// Reads the directive's prefix after "%": position, "*", width, lengths.
// Returns false for clashing lengths.
bool ParseDirective(const unsigned char*& f, ScanDirective& d) {
  // "n$" positions are skipped: arguments are always taken in order.
  const unsigned char* digits = f;
  while (IsDecimal(*digits)) ++digits;
  if (digits != f && *digits == '$') f = digits + 1;

  if (*f == '*') {
    d.assign = false;
    ++f;
  }
  for (; IsDecimal(*f); ++f) {
    if (d.width < (SIZE_MAX - 9) / 10) d.width = d.width * 10 + (*f - '0');
  }

  for (;; ++f) {
    switch (*f) {
      case 'a':
        d.allocate = true;
        continue;
      case 'h':
        if (d.size != Size::kDefault) return false;
        d.size = Size::kShort;
        continue;
      case 'l':
        if (d.size == Size::kDefault) d.size = Size::kLong;
        else if (d.size == Size::kLong) d.size = Size::kLongLong;
        else return false;
        continue;
      case 'L':
      case 'q':
        if (d.size != Size::kDefault) return false;
        d.size = Size::kLongDouble;
        continue;
      default:
        return true;
    }
  }
}

// Result of one conversion: keep going (maybe having assigned), or stop.
enum class Step { kContinue, kAssigned, kStop };

Step ConvertString(InStream& in, unsigned conversion, const ScanDirective& d, const bool (&set)[256], va_list* args) {
  const bool wide = conversion == 'S' || conversion == 'C' || d.size == Size::kLong ||
                    d.size == Size::kLongLong;
  const bool isChars = conversion == 'c' || conversion == 'C';
  const bool isSet = conversion == '[';
  StringTarget target(d.assign, wide, d.allocate, args);

  if (isSet) {
    size_t n = 0;
    while ((d.width == 0 || n < d.width) && set[in.position[n]]) ++n;
    if (n == 0) return Step::kStop;
    if (wide) {
      for (size_t i = 0; i < n;) {
        const auto step = qvo::str::DecodeUtf8(in.position + i, n - i);
        target.Put(step.unit);
        if (step.truncated) break;
        i += step.used;
      }
    } else {
      for (size_t i = 0; i < n; ++i) target.Put(in.position[i]);
    }
    in.position += n;
  } else {
    const size_t limit = isChars ? (d.width ? d.width : 1) : (d.width ? d.width : SIZE_MAX);
    for (size_t n = 0; n < limit && !in.AtEnd(); ++n) {
      if (!isChars && IsBlank(in.Peek())) break;
      if (wide) {
        // The NUL counts as available so a cut-off sequence ends at it.
        const auto step = qvo::str::DecodeUtf8(in.position, in.Available(6) + 1);
        target.Put(step.unit);
        in.position += step.used;
      } else {
        target.Put(static_cast<char16_t>(*in.position++));
      }
    }
  }

  if (!target.Finish(!isChars)) return Step::kStop;
  return d.assign ? Step::kAssigned : Step::kContinue;
}

int Scan(const char* text, const char* format, va_list* args) {
  if (!text || !format) return 0;
  InStream in{reinterpret_cast<const unsigned char*>(text),
              reinterpret_cast<const unsigned char*>(text)};
  const unsigned char* f = reinterpret_cast<const unsigned char*>(format);
  bool skipMarked = false;
  int assigned = 0;

  while (*f) {
    const unsigned c = *f;
    if (IsBlank(c)) {
      skipMarked = true;
      ++f;
      continue;
    }
    if (c != '%') {
      if (c < 0x80 && skipMarked) in.SkipBlanks();
      skipMarked = false;
      if (in.Peek() != c) return assigned;
      ++in.position;
      ++f;
      continue;
    }

    ++f;
    ScanDirective d;
    if (!ParseDirective(f, d)) return assigned;
    const unsigned conversion = *f;
    if (conversion == 0) return assigned;
    ++f;

    bool set[256] = {};
    if (conversion == '[' && !ParseScanset(f, set)) return assigned;

    const bool skipsAlways = conversion != '[' && conversion != 'c' && conversion != 'C' &&
                             conversion != 'n';
    if (skipsAlways || skipMarked) in.SkipBlanks();
    skipMarked = false;
    if (conversion != 'n' && in.AtEnd()) {
      // Unknown directives are skipped whatever the input.
      switch (conversion) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
        case 'e': case 'E': case 'f': case 'g': case 'G':
        case 's': case 'S': case 'c': case 'C': case '[': case '%':
          return assigned;
        default:
          continue;
      }
    }

    Step step = Step::kContinue;
    switch (conversion) {
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
      case 'p': {
        const int base = conversion == 'd' || conversion == 'u' ? 10
                         : conversion == 'i'                    ? 0
                         : conversion == 'o'                    ? 8
                                                                : 16;
        uint64_t value = 0;
        if (!ReadInteger(in, d.width, base, value)) return assigned;
        if (!d.assign) break;
        if (conversion == 'p') {
          if (void** t = va_arg(*args, void**)) *t = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
        } else if (conversion == 'd' || conversion == 'i') {
          StoreSigned(args, d.size, value);
        } else {
          StoreUnsigned(args, d.size, value);
        }
        step = Step::kAssigned;
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        double value = 0;
        if (!ReadFloat(in, d.width, value)) return assigned;
        if (!d.assign) break;
        StoreFloat(args, d.size, value);
        step = Step::kAssigned;
        break;
      }
      case 's':
      case 'S':
      case 'c':
      case 'C':
      case '[':
        step = ConvertString(in, conversion, d, set, args);
        break;
      case 'n':
        if (d.assign) StoreSigned(args, d.size, in.Consumed());
        break;
      case '%':
        if (in.Peek() != '%') return assigned;
        ++in.position;
        break;
      default:
        break;  // unknown: skipped, no argument taken
    }
    if (step == Step::kStop) return assigned;
    if (step == Step::kAssigned) ++assigned;
  }
  // Pending blanks at the end of the format are skipped too; nothing
  // observes the input position afterwards.
  return assigned;
}

}  // namespace

int qvoStrScanV(const char* text, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = Scan(text, format, &copy);
  va_end(copy);
  return n;
}

int qvoStrScan(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = qvoStrScanV(text, format, args);
  va_end(args);
  return n;
}
