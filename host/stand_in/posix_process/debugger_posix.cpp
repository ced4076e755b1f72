// "Being debugged" on Linux: a tracer is attached. Read with plain system
// calls, so that the fault handler may ask too.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/core/trace/debugger_platform.h"

bool qvoDebuggerAttached_platform() {
  const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (status < 0) return false;
  char text[4096];
  size_t length = 0;
  for (;;) {
    const ssize_t got = read(status, text + length, sizeof text - 1 - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += size_t(got);
    if (length == sizeof text - 1) break;
  }
  close(status);
  text[length] = '\0';
  const char* field = std::strstr(text, "TracerPid:");
  if (!field) return false;
  field += 10;
  while (*field == ' ' || *field == '\t') ++field;
  return *field >= '1' && *field <= '9';
}

void qvoDebugBreak_platform() { std::raise(SIGTRAP); }
