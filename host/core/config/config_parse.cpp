// Lines of a configuration text: comments, section headers, condition lines
// (config_condition.cpp) and setting lines with their quoted, computed and
// plain forms. A line that does not parse is dropped without a word: the
// texts are written by hand and read once at boot.
#include "abi/qvo_abi.h"
#include "host/core/config/config.h"
#include "host/core/config/config_cursor.h"
#include "host/core/config/config_internal.h"
#include "host/core/memory/memory.h"
#include "host/core/trace/debug_output.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr size_t kLineSize = 1024;  // 1023 characters and a NUL
constexpr size_t kReadLimit = 129;  // names and values are read this far, then checked

using Name = char[kReadLimit + 1];

void trimTrailingBlanks(char* text) {
  size_t n = qvoStrLen(text);
  while (n > 0 && qvoConfigIsBlank(text[n - 1])) text[--n] = '\0';
}

// "\t" and "\n" become TAB and LF; every other backslash stays.
void expandEscapes(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (in[0] == '\\' && (in[1] == 't' || in[1] == 'n')) {
      *out++ = in[1] == 't' ? '\t' : '\n';
      ++in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
}

// Everything after "[" up to "]" or the end, unchanged, 1 to 127 characters.
bool parseHeader(const char* text, qvoConfigParserState& state) {
  char name[QVO_CONFIG_TEXT_LIMIT + 1];
  size_t n = 0;
  while (text[n] != '\0' && text[n] != ']') {
    if (n == QVO_CONFIG_TEXT_LIMIT) return false;
    name[n] = text[n];
    ++n;
  }
  if (n == 0) return false;
  name[n] = '\0';
  state.sectionHash = qvoHashNameFolded(name);
  return true;
}

// NAME, blanks, "=", blanks: how every setting line begins. The name must
// stay within the limit for every form.
bool readNameAndEquals(qvoConfigCursor& at, Name& name) {
  at.skipBlanks();
  if (!at.readRun(name, kReadLimit, [](char c) { return c != '=' && c != ' '; })) return false;
  at.skipBlanks();
  if (!at.accept('=')) return false;
  at.skipBlanks();
  return qvoStrLen(name) <= QVO_CONFIG_TEXT_LIMIT;
}

// "[" SECTION "]" KEY, the KEY ending at a blank or at `keyEnd`.
struct SettingRef {
  char section[QVO_CONFIG_TEXT_LIMIT + 1];
  Name key;
};

bool readSettingRef(qvoConfigCursor& at, SettingRef& ref, char keyEnd) {
  return at.accept('[') && at.readRun(ref.section, QVO_CONFIG_TEXT_LIMIT, [](char c) { return c != ']'; }) &&
         at.accept(']') &&
         at.readRun(ref.key, kReadLimit, [keyEnd](char c) { return !qvoConfigIsBlank(c) && c != keyEnd; });
}

enum class Computed { kNoMatch, kRejected, kValue };

// value = [Sec]Key + N | [Sec]Key * M [+ N] | N + [Sec]Key [* M]. Once a
// form has matched, junk after its last number or a setting that is not an
// integer rejects the line; it is not read as plain text then.
Computed parseComputed(const qvoConfigCursor& rest, Name& value) {
  SettingRef ref;
  int32_t m = 1, n = 0;
  qvoConfigCursor end = rest;
  bool matched = false;

  qvoConfigCursor a = rest;
  if (readSettingRef(a, ref, '+')) {
    a.skipBlanks();
    matched = a.accept('+') && a.readInt(&n);
    end = a;
  }
  if (!matched) {
    qvoConfigCursor b = rest;
    if (readSettingRef(b, ref, '*')) {
      b.skipBlanks();
      if (b.accept('*') && b.readInt(&m)) {
        matched = true;
        qvoConfigCursor plus = b;
        plus.skipBlanks();
        if (plus.accept('+') && plus.readInt(&n)) b = plus;
        end = b;
      }
    }
  }
  if (!matched) {
    m = 1;
    n = 0;
    qvoConfigCursor c = rest;
    if (c.readInt(&n)) {
      c.skipBlanks();
      if (c.accept('+')) {
        c.skipBlanks();
        if (readSettingRef(c, ref, '*')) {
          matched = true;
          qvoConfigCursor times = c;
          times.skipBlanks();
          if (times.accept('*') && times.readInt(&m)) c = times;
          end = c;
        }
      }
    }
  }
  if (!matched) return Computed::kNoMatch;
  if (!end.onlyBlanksLeft()) return Computed::kRejected;

  int32_t key = 0;
  if (qvoConfigGetInt(ref.section, ref.key, &key) != 0) return Computed::kRejected;
  // 32-bit signed arithmetic with wrap-around, done unsigned to stay defined.
  uint32_t result = uint32_t(key) * uint32_t(m) + uint32_t(n);
  qvoStrFormat(value, sizeof value, "%d", int32_t(result));
  return Computed::kValue;
}

// A value as read, 1 to 127 characters.
bool readValue(qvoConfigCursor at, Name& value, bool quoted) {
  size_t n = quoted ? at.readRun(value, kReadLimit, [](char c) { return c != '"'; })
                    : at.readRun(value, kReadLimit, [](char) { return true; });
  return n >= 1 && n <= QVO_CONFIG_TEXT_LIMIT;
}

// Everything from the first "#" and the first "//" on is a comment.
void cutComment(char* line) {
  char* hash = qvoStrChr(line, '#');
  char* slashes = qvoStrStr(line, "//");
  char* cut = !hash ? slashes : !slashes ? hash : hash < slashes ? hash : slashes;
  if (cut) *cut = '\0';
}

int parseSetting(const char* line, qvoConfigParserState& state) {
  Name name;
  Name value;
  bool haveValue = false;

  qvoConfigCursor quoted(line);
  if (readNameAndEquals(quoted, name) && quoted.accept('"')) haveValue = readValue(quoted, value, true);

  if (!haveValue) {
    char cut[kLineSize];
    qvoStrLCopy(cut, line, sizeof cut);
    cutComment(cut);
    qvoConfigCursor rest(cut);
    if (!readNameAndEquals(rest, name)) return 1;
    switch (parseComputed(rest, value)) {
      case Computed::kRejected:
        return 1;
      case Computed::kValue:
        haveValue = true;
        break;
      case Computed::kNoMatch:
        haveValue = readValue(rest, value, false);
        break;
    }
    if (!haveValue) return 1;
  }

  trimTrailingBlanks(name);
  trimTrailingBlanks(value);
  expandEscapes(value);
  if (!state.conditionFlag) return 0;
  if (state.sectionHash == 0) return 1;
  return qvoConfigSetStringHash(qvoHashNameFoldedFrom(state.sectionHash, name), value);
}

struct TextSource {
  const char* at;
  size_t left;
};

int32_t textNext(void* context) {
  auto* text = static_cast<TextSource*>(context);
  if (text->left == 0) return -1;
  --text->left;
  return static_cast<unsigned char>(*text->at++);
}

bool textAtEnd(void* context) { return static_cast<TextSource*>(context)->left == 0; }

}  // namespace

int qvoConfigParseLine(const char* line) {
  qvoConfigParserState* state = qvoConfigParser();
  if (!state || !line) return 1;
  char text[kLineSize];
  qvoStrLCopy(text, line, sizeof text);

  qvoConfigCursor at(text);
  at.skipBlanks();
  const char* start = at.position();
  if (*start == '\0') return 1;
  if (*start == '#' || (start[0] == '/' && start[1] == '/')) return 0;
  if (*start == '[') {
    if (parseHeader(start + 1, *state)) return 0;
    state->sectionHash = 0;  // settings are dropped until the next good header
  } else if (*start == '{') {
    if (qvoConfigParseCondition(start + 1, *state)) return 0;
    state->conditionFlag = 0;
  }
  return parseSetting(start, *state);
}

int qvoConfigParseSource(const qvoConfigCharSource& source, const char* osName, const char* deviceClass,
                         int32_t deviceId) {
  qvoConfigParserState* state = qvoConfigParser();
  if (!state) return 1;
  state->sectionHash = 0;
  state->conditionFlag = 1;
  qvoConfigParserSetDevice(*state, osName, deviceClass, deviceId);

  char* line = static_cast<char*>(qvoLoaderAlloc(kLineSize));
  if (!line) return 1;
  bool more = true;
  for (int32_t number = 1; more && !source.atEnd(source.context); ++number) {
    size_t length = 0;
    bool cut = false;
    for (;;) {
      int32_t c = source.next(source.context);
      if (c < 0) {
        more = false;  // also ends a source that never reports its end
        break;
      }
      if (c == '\n') break;
      if (c == '\r') continue;
      // The tail of an over-long line is dropped, never read as a line of
      // its own: a long value must not turn into settings or sections.
      if (length == kLineSize - 1) {
        cut = true;
        continue;
      }
      line[length++] = char(c);
    }
    line[length] = '\0';
    if (cut)
      qvoDebugTraceFormat("%s, line %d: longer than %d characters; the rest of the line is ignored",
                          source.name ? source.name : "configuration text", number, int(kLineSize - 1));
    qvoConfigParseLine(line);
  }
  qvoLoaderFree(line);
  return 0;
}

int qvoConfigParseText(const char* text, size_t length, const char* osName, const char* deviceClass,
                       int32_t deviceId) {
  qvoConfigSetScreenSettings();
  TextSource source{text ? text : "", text ? length : 0};
  return qvoConfigParseSource({textNext, textAtEnd, &source, "configuration text"}, osName, deviceClass, deviceId);
}
