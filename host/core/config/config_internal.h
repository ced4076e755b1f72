// Shared between the store and the text parser of the Config subsystem;
// nothing outside this folder includes it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int QVO_CONFIG_DEVICE_TEXT_SIZE = 32;  // device values keep 31 characters
constexpr size_t QVO_CONFIG_TEXT_LIMIT = 127;    // section names, setting names and values

// The parser's state lives in the store record: it is per process, and a
// text starts it afresh (section none, condition true).
struct qvoConfigParserState {
  uint32_t sectionHash;   // 0: no current section
  uint8_t conditionFlag;  // nonzero: setting lines take effect
  char osName[QVO_CONFIG_DEVICE_TEXT_SIZE];
  char deviceClass[QVO_CONFIG_DEVICE_TEXT_SIZE];
  int32_t deviceId;
};

// Null while there is no store.
qvoConfigParserState* qvoConfigParser();

// Stores `value` under an already computed key, replacing an existing value.
int qvoConfigSetStringHash(uint32_t key, const char* value);

// The device values that conditions compare with, copied into the state.
void qvoConfigParserSetDevice(qvoConfigParserState& state, const char* osName, const char* deviceClass,
                              int32_t deviceId);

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

// The text of a condition line after its "{". Sets the condition flag and
// returns true, or returns false when the text does not parse.
bool qvoConfigParseCondition(const char* text, qvoConfigParserState& state);

// The class name of a display area in pixels ("QCIF" ... "XGA"); null above
// the largest class.
const char* qvoScreenSizeClass(int64_t area);
