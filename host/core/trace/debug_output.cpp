// The debugger output of this host is standard error.
#include "host/core/trace/debug_output.h"

#include <cstdarg>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/trace/debugger_platform.h"
#include "host/core/util/qvo_string.h"

namespace {
constexpr size_t kLineLimit = 511;  // characters of a text that gets a line end
}

void qvoDebugOutputString(const char* text) {
  if (!text) return;
  // The host's own internal calls stay quiet.
  if (const qvoThreadDeviceState* state = qvoDeviceThreadState(); state && state->internalCallDepth > 0) return;
  const size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n') {
    qvoDebugWriteRaw_platform(text);
    return;
  }
  char line[kLineLimit + 2];
  qvoStrLCopy(line, text, kLineLimit + 1);
  qvoStrLCat(line, "\n", sizeof line);
  qvoDebugWriteRaw_platform(line);
}

uint8_t qvoDebugIsDebuggerPresent() { return qvoDebuggerAttached_platform() ? 1 : 0; }

void qvoDebugTraceLine(const char* text) { qvoDebugOutputString(text); }

void qvoDebugTraceFormat(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  qvoStrFormatV(line, sizeof line, format, args);
  va_end(args);
  qvoDebugTraceLine(line);
}
