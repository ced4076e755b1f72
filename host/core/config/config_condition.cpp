// Condition lines: "{" followed by a comparison with a setting, or by one of
// CLASS, OS, ID and SCREENSIZE compared with the device. Each condition line
// sets the flag for the setting lines after it; there is no nesting.
#include "host/core/config/config.h"
#include "host/core/config/config_cursor.h"
#include "host/core/config/config_internal.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/util/qvo_string.h"

namespace {

// The right side of a setting comparison is read up to 129 characters; anything after that is
// never looked at.
constexpr size_t kRightSideLimit = 129;
constexpr size_t kDeviceValueLimit = 893;  // what is left of a line after "{NAME="
constexpr size_t kOsWordLimit = 32;

// kUnparsable makes qvoConfigParseCondition return false and leaves the condition flag as it was,
// while kFalse sets the flag to 0.
enum class Outcome { kFalse, kTrue, kUnparsable };

Outcome truth(bool value) { return value ? Outcome::kTrue : Outcome::kFalse; }

bool isOperatorChar(char c) { return c == '=' || c == '<' || c == '>' || c == '!'; }

// Only ASCII letters change, so the names compared below must be written in uppercase.
void toUpper(char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

// [SECTION]KEY OP right side, OP taken as written. Lookups leave no error:
// a missing setting is an ordinary answer here.
Outcome compareSetting(const char* section, const char* key, const char* op, const char* right) {
  qvoErrorSuspendScope quiet;
  const bool equal = qvoStrCompare(op, "==") == 0;
  // Equality is compared without case, and a missing setting gives false for both "==" and "!=":
  // for example, [a]b != "x" is false when [a]b is not stored.
  if (equal || qvoStrCompare(op, "!=") == 0) {
    char value[QVO_CONFIG_VALUE_SIZE];
    if (qvoConfigGetString(section, key, value) != 0) return Outcome::kFalse;
    return truth((qvoStrICompare(value, right) == 0) == equal);
  }
  int32_t limit = 0;
  // The right side is parsed before the setting is looked up. A right side that is not a number
  // therefore makes the line unparsable even when the setting is missing.
  if (qvoConfigParseInt(right, &limit) != 0) return Outcome::kUnparsable;
  int32_t value = 0;
  if (qvoConfigGetInt(section, key, &value) != 0) return Outcome::kFalse;
  if (qvoStrCompare(op, "<") == 0) return truth(value < limit);
  if (qvoStrCompare(op, "<=") == 0) return truth(value <= limit);
  if (qvoStrCompare(op, ">") == 0) return truth(value > limit);
  if (qvoStrCompare(op, ">=") == 0) return truth(value >= limit);
  // Any other run of operator characters, such as "=", "=>" or "!", lands here and is false rather
  // than unparsable.
  return Outcome::kFalse;
}

// "[" SECTION "]" KEY OP followed by a quoted TEXT or a bare VALUE; false
// when the text has another shape.
bool parseSettingComparison(qvoConfigCursor at, Outcome& outcome) {
  char section[QVO_CONFIG_TEXT_LIMIT + 1];
  char key[QVO_CONFIG_TEXT_LIMIT + 1];
  char op[3];
  char right[kRightSideLimit + 1];
  // A section longer than the limit leaves no ']' at the cursor, so the text is not taken as a
  // setting comparison.
  if (!at.accept('[') || !at.readRun(section, QVO_CONFIG_TEXT_LIMIT, [](char c) { return c != ']'; }) ||
      !at.accept(']'))
    return false;
  at.skipBlanks();
  if (!at.readRun(key, QVO_CONFIG_TEXT_LIMIT, [](char c) { return c != ' ' && c != '\t' && c != '='; })) return false;
  at.skipBlanks();
  // At most two operator characters are taken. In "===", the third '=' becomes the first character
  // of the right side.
  if (!at.readRun(op, 2, isOperatorChar)) return false;
  at.skipBlanks();
  // The quoted form is tried on a copy, so that when it fails the bare form reads from the same
  // place. The closing quote is not required.
  qvoConfigCursor quoted = at;
  bool haveRight = quoted.accept('"') && quoted.readRun(right, kRightSideLimit, [](char c) { return c != '"'; });
  if (!haveRight)
    haveRight = at.readRun(right, kRightSideLimit, [](char c) { return c != ' ' && c != '\t' && c != '}'; });
  if (!haveRight) return false;
  outcome = compareSetting(section, key, op, right);
  return true;
}

// WORD OP MAJOR.MINOR against the OS name and version, or the whole value
// against the OS name.
Outcome osCondition(const char* value, const qvoConfigParserState& state) {
  static const char* const kOperators[] = {"==", ">=", "<=", ">", "<"};
  for (const char* op : kOperators) {
    qvoConfigCursor at(value);
    char word[kOsWordLimit + 1];
    int32_t major = 0, minor = 0;
    at.skipBlanks();
    if (!at.readRun(word, kOsWordLimit, [](char c) { return !qvoConfigIsBlank(c); })) continue;
    at.skipBlanks();
    // Each operator is tried from the start of the value. By this point deviceCondition has
    // uppercased the value, so "windows >= 10.2" arrives as "WINDOWS >= 10.2".
    if (!at.accept(op) || !at.readDecimal(&major) || !at.accept('.') || !at.readDecimal(&minor)) continue;

    // The major version is in the high 16 bits. For example, 0x000A0002 gives major 10 and minor
    // 2.
    const int32_t osMajor = QVO_IDENTITY_OS_VERSION >> 16;
    const int32_t osMinor = QVO_IDENTITY_OS_VERSION & 0xFFFF;
    // Majors are compared first and minors only break ties: version 10.2 against 10.5 gives -1.
    const int order = osMajor != major ? (osMajor < major ? -1 : 1) : (osMinor != minor ? (osMinor < minor ? -1 : 1) : 0);
    bool version = false;
    switch (op[0]) {
      case '=': version = order == 0; break;
      case '>': version = op[1] == '=' ? order >= 0 : order > 0; break;
      case '<': version = op[1] == '=' ? order <= 0 : order < 0; break;
    }
    return truth(version && qvoStrICompare(word, state.osName) == 0);
  }
  // A value that matches none of the five forms is compared whole with the OS name, as in
  // "WINDOWS".
  return truth(qvoStrICompare(value, state.osName) == 0);
}

// WORD LO - HI, or WORD and a comma-separated list of integers and quoted
// texts; WORD must be the OS name.
Outcome idCondition(const char* value, const qvoConfigParserState& state) {
  qvoConfigCursor at(value);
  char word[QVO_CONFIG_TEXT_LIMIT + 1];
  at.skipBlanks();
  if (!at.readRun(word, QVO_CONFIG_TEXT_LIMIT, [](char c) { return !qvoConfigIsBlank(c); }))
    return Outcome::kUnparsable;
  const bool osMatches = qvoStrICompare(word, state.osName) == 0;

  // The range is tried on a copy. When no "-" follows the first number, the list below starts over
  // at that number. The bounds are inclusive: "WINDOWS 2 - 5" holds for device id 2.
  qvoConfigCursor range = at;
  uint32_t low = 0, high = 0;
  if (range.readUnsigned(&low)) {
    range.skipBlanks();
    if (range.accept('-') && range.readUnsigned(&high)) {
      const uint32_t id = uint32_t(state.deviceId);
      return truth(osMatches && low <= id && id <= high);
    }
  }

  bool any = false;
  // Quoted items are compared with the device name and numbers with the device id. A bad first
  // item makes the whole condition unparsable, while a bad later item just ends the list.
  for (int item = 0;; ++item) {
    at.skipBlanks();
    char text[QVO_CONFIG_TEXT_LIMIT + 1];
    int32_t number = 0;
    if (at.accept('"')) {
      if (!at.readRun(text, QVO_CONFIG_TEXT_LIMIT, [](char c) { return c != '"'; })) {
        if (item == 0) return Outcome::kUnparsable;
        break;
      }
      at.accept('"');
      any = any || qvoStrICompare(text, QVO_IDENTITY_DEVICE_NAME) == 0;
    } else if (at.readInt(&number)) {
      any = any || number == state.deviceId;
    } else {
      if (item == 0) return Outcome::kUnparsable;
      break;
    }
    at.skipBlanks();
    if (!at.accept(',')) break;
  }
  return truth(osMatches && any);
}

// The desktop's area picks a size class, which must equal the value exactly. An area with no class
// makes the line unparsable.
Outcome screenSizeCondition(const char* value) {
  const qvoDesktopSize size = qvoDesktopGetSize();
  const char* sizeClass = qvoScreenSizeClass(int64_t(size.width) * size.height);
  if (!sizeClass) return Outcome::kUnparsable;
  return truth(qvoStrCompare(value, sizeClass) == 0);
}

// NAME = VALUE with NAME one of CLASS, OS, ID and SCREENSIZE.
Outcome deviceCondition(qvoConfigCursor at, const qvoConfigParserState& state) {
  char name[QVO_CONFIG_TEXT_LIMIT + 1];
  char value[kDeviceValueLimit + 1];
  at.skipBlanks();
  if (!at.readRun(name, QVO_CONFIG_TEXT_LIMIT, [](char c) { return c != '=' && c != ' '; }))
    return Outcome::kUnparsable;
  at.skipBlanks();
  if (!at.accept('=')) return Outcome::kUnparsable;
  at.skipBlanks();
  if (!at.readRun(value, kDeviceValueLimit, [](char c) { return c != '}'; })) return Outcome::kUnparsable;
  toUpper(name);
  toUpper(value);
  size_t n = qvoStrLen(name);
  while (n > 0 && qvoConfigIsBlank(name[n - 1])) name[--n] = '\0';

  // ANY holds for all four names, without looking at the device.
  const bool any = qvoStrCompare(value, "ANY") == 0;
  if (qvoStrCompare(name, "CLASS") == 0) return truth(any || qvoStrICompare(value, state.deviceClass) == 0);
  if (qvoStrCompare(name, "OS") == 0) return any ? Outcome::kTrue : osCondition(value, state);
  if (qvoStrCompare(name, "ID") == 0) return any ? Outcome::kTrue : idCondition(value, state);
  if (qvoStrCompare(name, "SCREENSIZE") == 0) return any ? Outcome::kTrue : screenSizeCondition(value);
  return Outcome::kUnparsable;
}

}  // namespace

bool qvoConfigParseCondition(const char* text, qvoConfigParserState& state) {
  qvoConfigCursor at(text);
  at.skipBlanks();
  Outcome outcome = Outcome::kTrue;
  // The cursor is passed by value, so a failed setting comparison leaves deviceCondition to read
  // from the same place. A text that begins with '}' keeps the outcome true, which sets the flag
  // back to 1.
  if (at.peek() != '}' && !parseSettingComparison(at, outcome)) outcome = deviceCondition(at, state);
  if (outcome == Outcome::kUnparsable) return false;
  state.conditionFlag = outcome == Outcome::kTrue ? 1 : 0;
  return true;
}
