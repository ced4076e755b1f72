// The debugger output of this host is standard error.
#include <cstring>

#include "host/core/debug/debug.h"
#include "host/core/debug/debug_platform.h"
#include "host/core/device/crash/crash.h"
#include "host/core/error/error.h"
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
