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

// The text of a condition line after its "{". Sets the condition flag and
// returns true, or returns false when the text does not parse.
bool qvoConfigParseCondition(const char* text, qvoConfigParserState& state);

// The class name of a display area in pixels ("QCIF" ... "XGA"); null above
// the largest class.
const char* qvoScreenSizeClass(int64_t area);
