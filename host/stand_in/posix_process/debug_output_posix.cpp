// The debugger output of this host is standard error: written with write(2),
// which the fault handler may call too.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/core/trace/debugger_platform.h"

int qvoDebugWriteRaw_platform(const char* text) {
  if (!text) return 0;
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      break;  // nowhere to report a failing debugger output
    }
    text += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}
