// The debugger output, and the notices for whoever runs the game, which
// the platform keeps apart.
#include "host/core/trace/debug_output.h"

#include <cstdarg>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/trace/debugger_platform.h"
#include "host/core/util/qvo_string.h"

namespace {
constexpr size_t kLineLimit = 511;  // characters of a text that gets a line end

// A text that ends with a line feed goes as it is; any other is cut and
// gets one.
void writeLine(const char* text, int (*write)(const char*)) {
  const size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n') {
    write(text);
    return;
  }
  char line[kLineLimit + 2];
  qvoStrLCopy(line, text, kLineLimit + 1);
  qvoStrLCat(line, "\n", sizeof line);
  write(line);
}

// A formatted text of up to 1023 characters, handed to `send`.
void sendFormatted(void (*send)(const char*), const char* format, va_list args) {
  char line[1024];
  qvoStrFormatV(line, sizeof line, format, args);
  send(line);
}

}  // namespace

void qvoDebugOutputString(const char* text) {
  if (!text) return;
  // The host's own internal calls stay quiet.
  if (const qvoThreadDeviceState* state = qvoDeviceThreadState(); state && state->internalCallDepth > 0) return;
  writeLine(text, qvoDebugWriteRaw_platform);
}

void qvoDebugNotice(const char* text) {
  if (!text) return;
  // Whole, however long: an error's text is read by a person.
  qvoDebugNoticeRaw_platform(text);
  const size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] != '\n') qvoDebugNoticeRaw_platform("\n");
}

void qvoDebugNoticeFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  sendFormatted(qvoDebugNotice, format, args);
  va_end(args);
}

uint8_t qvoDebugIsDebuggerPresent() { return qvoDebuggerAttached_platform() ? 1 : 0; }

void qvoDebugTraceLine(const char* text) { qvoDebugOutputString(text); }

void qvoDebugTraceFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  sendFormatted(qvoDebugTraceLine, format, args);
  va_end(args);
}
