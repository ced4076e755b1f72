// UTF-8 <-> 16-bit units. Malformed input becomes U+FFFD; there are no
// surrogate pairs: code points above U+FFFF are replaced, and surrogate
// units are encoded one by one.
#include <cstdint>

#include "qvo_string.h"
#include "qvo_string_internal.h"

namespace qvo::str {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Returns one unit and how many bytes to skip; truncated is set only for a 2- or 3-byte lead whose
// later bytes lie past available, with used counting the bytes that were there. Leads 0x80-0xBF
// and 0xFE-0xFF are replaced on their own.
Utf8Step DecodeUtf8(const unsigned char* p, size_t available) {
  const unsigned lead = p[0];
  auto continuation = [&](size_t i) { return i < available && IsContinuation(p[i]); };

  if (lead < 0x80) return {static_cast<char16_t>(lead), 1, false};
  if (lead < 0xC0 || lead >= 0xFE) return {kReplacement, 1, false};

  if (lead < 0xE0) {
    if (available < 2) return {kReplacement, 1, true};
    // Only the lead is consumed, so the next byte is decoded afresh: C3 41 gives U+FFFD then 'A'.
    if (!continuation(1)) return {kReplacement, 1, false};
    // C0 and C1 could only encode values below 0x80.
    if (lead < 0xC2) return {kReplacement, 2, false};  // overlong
    return {static_cast<char16_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F)), 2, false};
  }

  if (lead < 0xF0) {
    if (available < 2) return {kReplacement, 1, true};
    if (!continuation(1)) return {kReplacement, 1, false};
    if (available < 3) return {kReplacement, 2, true};
    if (!continuation(2)) return {kReplacement, 2, false};
    // E0 with a second byte below A0 would encode a value below 0x800.
    if (lead == 0xE0 && p[1] < 0xA0) return {kReplacement, 3, false};  // overlong
    return {static_cast<char16_t>(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)),
            3, false};
  }

  // Beyond the 16-bit range: swallow the continuation bytes that follow.
  const size_t followers = lead < 0xF8 ? 3 : (lead < 0xFC ? 4 : 5);
  // Counts the lead plus at most followers continuation bytes, so F0 9F 41 consumes two bytes and
  // leaves 'A'.
  size_t used = 1;
  while (used <= followers && continuation(used)) ++used;
  return {kReplacement, used, false};
}

}  // namespace qvo::str

int qvoUtf8ToUtf16(const char* src, int srcLen, char16_t* out, int outSize) {
  if (!src) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  // A negative srcLen takes the string with its NUL, which then becomes a unit of the output.
  const size_t length = srcLen < 0 ? qvoStrLen(src) + 1 : static_cast<size_t>(srcLen);

  int produced = 0;
  for (size_t i = 0; i < length;) {
    const qvo::str::Utf8Step step = qvo::str::DecodeUtf8(s + i, length - i);
    if (out) {
      if (produced >= outSize) return -1;
      out[produced] = step.unit;
    }
    ++produced;
    // A sequence cut off by the source length leaves its bytes unused.
    if (step.truncated) return -1;
    i += step.used;
  }
  return produced;
}

int qvoUtf16ToUtf8(const char16_t* units, int count, char* out, int outSize) {
  if (!units) return 0;
  const size_t total = count < 0 ? qvoWStrLen(units) + 1 : static_cast<size_t>(count);

  int produced = 0;
  for (size_t i = 0; i < total; ++i) {
    const unsigned u = units[i];
    const int need = u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
    if (out) {
      // A unit is written whole or not at all.
      if (outSize - produced < need) return -1;
      char* o = out + produced;
      if (need == 1) {
        o[0] = static_cast<char>(u);
      } else if (need == 2) {
        o[0] = static_cast<char>(0xC0 | (u >> 6));
        o[1] = static_cast<char>(0x80 | (u & 0x3F));
      } else {
        o[0] = static_cast<char>(0xE0 | (u >> 12));
        o[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        o[2] = static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    produced += need;
  }
  return produced;
}
