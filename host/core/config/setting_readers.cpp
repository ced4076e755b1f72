// The readers through which the host's components read their tunables.
// Every reader goes through the API lookups, so a missing setting leaves a
// "not found" in the calling thread's CONFIG error state like any lookup.
#include "host/core/config/config.h"
#include "host/core/text/scan.h"
#include "host/core/util/qvo_string.h"

namespace {
constexpr const char* kHostSection = "qvo";

// Compares only the first strlen(word) characters, ignoring case, so "onion" counts as "on" and
// "offset" as "off".
bool startsWithIgnoringCase(const char* text, const char* word) {
  return qvoStrNICompare(text, word, qvoStrLen(word)) == 0;
}
}  // namespace

// Returns 0 with *out set, or 1 with *out left untouched. Leading spaces and \t to \r are skipped.
// The on/off words are tried before numbers, and the "%i" scan takes base prefixes ("0x10" is 16,
// "010" is 8) and ignores trailing text ("42abc" is 42).
int qvoConfigParseInt(const char* text, int32_t* out) {
  if (!text || !out) return 1;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  if (startsWithIgnoringCase(text, "true") || startsWithIgnoringCase(text, "on")) {
    *out = 1;
    return 0;
  }
  if (startsWithIgnoringCase(text, "false") || startsWithIgnoringCase(text, "off")) {
    *out = 0;
    return 0;
  }
  int value = 0;
  if (qvoStrScan(text, "%i", &value) != 1) return 1;
  *out = value;
  return 0;
}

// *out is written only on success, so on failure the caller keeps its old value.
int qvoSettingGetInt(const char* name, int32_t* out) {
  int32_t value = 0;
  if (qvoConfigGetInt(kHostSection, name, &value) != 0) return 1;
  *out = value;
  return 0;
}

// Any failure, whether the setting is missing or unparseable, yields `fallback`.
int32_t qvoSettingGetIntDefault(const char* name, int32_t fallback) {
  int32_t value = 0;
  return qvoConfigGetInt(kHostSection, name, &value) == 0 ? value : fallback;
}

int qvoSettingGetString(const char* name, char* out) {
  return qvoConfigGetString(kHostSection, name, out);
}

bool qvoSettingGetBoolDefault(const char* name, bool fallback) {
  int32_t value = 0;
  if (qvoConfigGetInt(kHostSection, name, &value) != 0) return fallback;
  // Only the low eight bits count: 256 reads as false, 257 as true.
  return (value & 0xFF) != 0;
}

namespace {

// Walks the attempts of a list lookup; `attempt` returns 0 when it found.
template <typename Attempt>
int firstFromLists(const char* const* sections, const char* const* names, Attempt attempt) {
  // Null or empty lists answer 1 without any lookup.
  if (!sections || !names || !sections[0] || !names[0]) return 1;
  int s = 0, n = 0;
  for (;;) {
    // Each missed attempt records its own error through the lookup, so after a total miss the last
    // attempt's error is what remains.
    if (attempt(sections[s], names[n]) == 0) return 0;
    bool sectionsLeft = sections[s + 1] != nullptr;
    bool namesLeft = names[n + 1] != nullptr;
    if (!sectionsLeft && !namesLeft) return 1;
    // The lists advance together, and a list that has run out stays on its last entry. With
    // sections {"qvo","CORE"} and names {"MemSize3"}, the walk tries qvo/MemSize3 and then
    // CORE/MemSize3.
    if (sectionsLeft) ++s;
    if (namesLeft) ++n;
  }
}

}  // namespace

int qvoConfigGetStringFromLists(const char* const* sections, const char* const* names, char* out) {
  return firstFromLists(sections, names,
                        [&](const char* section, const char* name) { return qvoConfigGetString(section, name, out); });
}

int qvoConfigGetIntFromLists(const char* const* sections, const char* const* names, int32_t* out) {
  return firstFromLists(sections, names,
                        [&](const char* section, const char* name) { return qvoConfigGetInt(section, name, out); });
}

// sectionA is tried first, then sectionB with the same name. A null sectionA ends the lookup at
// once, and a null sectionB leaves only sectionA.
int qvoConfigGetStringEither(const char* sectionA, const char* sectionB, const char* name, char* out) {
  const char* sections[] = {sectionA, sectionB, nullptr};
  const char* names[] = {name, nullptr};
  return qvoConfigGetStringFromLists(sections, names, out);
}

int qvoConfigGetIntEither(const char* sectionA, const char* sectionB, const char* name, int32_t* out) {
  const char* sections[] = {sectionA, sectionB, nullptr};
  const char* names[] = {name, nullptr};
  return qvoConfigGetIntFromLists(sections, names, out);
}
