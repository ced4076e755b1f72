#include "module/engine/gl/gl_command_line.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMostLine = 4096;

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int QkGLSplitCommandLine(char* line, char* (&arguments)[QK_GL_COMMAND_MAX_ARGUMENTS + 1]) {
  int count = 0;
  const char* read = line;
  char* write = line;
  while (*read) {
    while (blank(*read)) ++read;
    if (!*read) break;
    if (count == QK_GL_COMMAND_MAX_ARGUMENTS) return -1;
    // The argument runs to the next blank outside quotes; the quotes go.
    // Writing never overtakes reading, so the line is rewritten in place.
    char* start = write;
    bool quoted = false;
    for (; *read && (quoted || !blank(*read)); ++read) {
      if (*read == '"')
        quoted = !quoted;
      else
        *write++ = *read;
    }
    if (*read) ++read;  // the blank that ended it
    *write++ = '\0';
    arguments[count++] = start;
  }
  arguments[count] = nullptr;
  return count;
}

int QkGLRunCommandLine(const char* line) {
  char copy[kMostLine];
  const size_t length = std::strlen(line);
  if (length >= sizeof copy) return -1;
  std::memcpy(copy, line, length + 1);
  char* arguments[QK_GL_COMMAND_MAX_ARGUMENTS + 1];
  if (QkGLSplitCommandLine(copy, arguments) <= 0) return -1;
  pid_t child = 0;
  // The tool inherits the process's environment and standard streams.
  if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments, environ) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
