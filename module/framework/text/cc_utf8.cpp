/*
 * Decodes UTF-8 in two ways. ccUtf8NextChar steps through text one code point at a time by
 * switching on the lead byte. ccUtf8ToUtf16 first sizes each sequence with ccUtf8SequenceLength,
 * then checks that all its bytes come before the terminator, then checks and decodes it with
 * ccUtf8GetChar. Neither decoder reads past the terminating zero. The space test and trimming then
 * work on the resulting 16-bit units.
 */
#include "module/framework/text/cc_utf8.h"

namespace scene2d {
namespace {

// Both decoders return this value for a sequence they cannot decode, including one cut short by
// the terminator.
constexpr uint16_t kUndecodable = 0xFFFF;

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int32_t ccUtf8NextChar(const char** text) {
  const auto* p = reinterpret_cast<const uint8_t*>(*text);
  const uint8_t lead = *p;
  // Nothing is consumed here, so calling again at the end keeps returning -1.
  if (lead == 0) return -1;
  uint32_t following;
  int32_t code;
  if ((lead & 0xE0) == 0xC0) {
    following = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    following = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    following = 3;
    code = lead & 0x07;
  } else {
    *text += 1;
    return lead;
  }
  ++p;
  for (uint32_t i = 0; i < following; ++i, ++p) {
    // *text is left on the terminator, so the next call returns -1; for example "\xE2\x82"
    // consumes two bytes and gives 0xFFFF.
    if (*p == 0) {
      *text = reinterpret_cast<const char*>(p);
      return kUndecodable;
    }
    // Each following byte adds 6 bits: for E2 82 AC, 0x2 becomes 0x82, then 0x20AC.
    code = code << 6 | (*p & 0x3F);
  }
  *text = reinterpret_cast<const char*>(p);
  return code;
}

uint32_t ccUtf8SequenceLength(uint8_t lead) {
  if (lead < 0xC0 || lead >= 0xFE) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  return 6;
}

int32_t ccUtf8GetChar(const uint8_t* sequence, uint32_t length) {
  const uint8_t lead = sequence[0];
  // A continuation byte cannot start a sequence.
  if (isContinuation(lead) || lead >= 0xFE) return -1;
  if (length == 1) return lead;
  // The lead byte's payload is what its length marker leaves: 7 - length bits.
  int32_t code = lead & ((1 << (7 - length)) - 1);
  for (uint32_t i = 1; i < length; ++i) {
    if (!isContinuation(sequence[i])) return -1;
    code = code << 6 | (sequence[i] & 0x3F);
  }
  return code;
}

ccUtf16List ccUtf8ToUtf16(const char* text) {
  ccUtf16List units;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    const uint32_t length = ccUtf8SequenceLength(*p);
    uint32_t present = 1;
    while (present < length && p[present]) ++present;
    if (present < length) {
      units.push_back(kUndecodable);  // cut by the terminator
      break;
    }
    const int32_t code = ccUtf8GetChar(p, length);
    // The cast keeps only the low 16 bits of a code point above 0xFFFF.
    units.push_back(code < 0 ? kUndecodable : uint16_t(code));
    // Skips the whole sequence even when it was rejected, so each bad sequence becomes exactly one
    // 0xFFFF unit.
    p += length;
  }
  return units;
}

ccUtf16List ccUtf16ListFromString(const char* text) { return text ? ccUtf8ToUtf16(text) : ccUtf16List(); }

bool ccIsUnicodeSpace(uint16_t unit) {
  return (unit >= 9 && unit <= 13) || unit == 32 || unit == 133 || unit == 160 || unit == 5760 ||
         (unit >= 8192 && unit <= 8202) || unit == 8232 || unit == 8233 || unit == 8239 || unit == 8287 ||
         unit == 12288;
}

void ccUtf16TrimTrailingSpace(ccUtf16List* list) {
  while (!list->empty() && ccIsUnicodeSpace(list->back())) list->pop_back();
}

}  // namespace scene2d
