// The settings store: every setting is held as text under a 32-bit key, the
// folded djb2 hash of its section followed directly by its name. Integer
// readers parse the text on each lookup.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

constexpr int QVO_CONFIG_VALUE_SIZE = 256;  // lookups copy at most 255 characters
constexpr int32_t QVO_CONFIG_ERR_PARSE = 6;  // CONFIG names the common code 6 PARSE

// Key of [section] name.
uint32_t qvoConfigKey(const char* section, const char* name);

// ---- life cycle (the Config subsystem) -------------------------------------------
int qvoConfigInit();
int qvoConfigTerminate();

// Stores [section] name = value, replacing an existing value. 0, or 1 when
// there is no store or the store cannot grow.
int qvoConfigSetString(const char* section, const char* name, const char* value);

// The same over a text in memory (which may hold NULs).
int qvoConfigParseText(const char* text, size_t length, const char* osName, const char* deviceClass,
                       int32_t deviceId);

// One line of a text (at most 1023 characters are looked at), in the current
// parser state: 0 when it was understood, 1 when it was ignored.
int qvoConfigParseLine(const char* line);

// Writes [QVO] SCREENSIZE, DispAreaQ (rounded area) and SCREENSIZE_NQ,
// DispArea (exact area) from the desktop size.
void qvoConfigSetScreenSettings();

// A screen dimension rounded up to the next standard size; above 4096 a
// dimension stays as it is.
int32_t qvoScreenRoundDimension(int32_t pixels);

// ---- API lookups: 0 found, 1 otherwise (with the CONFIG error recorded) ------------
int32_t qvoConfigGetString(const char* section, const char* name, char* out);
int32_t qvoConfigGetStringHash(uint32_t key, char* out);
int32_t qvoConfigGetInt(const char* section, const char* name, int32_t* out);
int32_t qvoConfigGetIntHash(uint32_t key, int32_t* out);

// Integer reading of a setting's text: "true"/"on" give 1, "false"/"off"
// give 0 (prefix compares), else one integer in %i syntax. 0 parsed, else 1.
int qvoConfigParseInt(const char* text, int32_t* out);

// ---- setting readers of the host's own section `qvo` ------------------------------
int qvoSettingGetInt(const char* name, int32_t* out);
int32_t qvoSettingGetIntDefault(const char* name, int32_t fallback);
int qvoSettingGetString(const char* name, char* out);
bool qvoSettingGetBoolDefault(const char* name, bool fallback);

// The first of the sections (lists are null-terminated; a list that has run
// out keeps its last entry) that holds the setting.
int qvoConfigGetStringFromLists(const char* const* sections, const char* const* names, char* out);
int qvoConfigGetIntFromLists(const char* const* sections, const char* const* names, int32_t* out);
int qvoConfigGetStringEither(const char* sectionA, const char* sectionB, const char* name, char* out);
int qvoConfigGetIntEither(const char* sectionA, const char* sectionB, const char* name, int32_t* out);

// ---- parsing a text --------------------------------------------------------------------
// A stream of characters: `next` gives 0-255, or -1 when nothing is left;
// `atEnd` tells when the text is over. `name` names the text in warnings.
struct qvoConfigCharSource {
  int32_t (*next)(void* context);
  bool (*atEnd)(void* context);
  void* context;
  const char* name;
};

// Splits a text into lines (CR dropped) and parses them with a fresh
// parser state. A line longer than 1023 characters is cut there and the
// rest of it dropped, with one warning naming the text and the line. 0, or
// 1 without a store or a line buffer.
int qvoConfigParseSource(const qvoConfigCharSource& source, const char* osName, const char* deviceClass,
                         int32_t deviceId);
