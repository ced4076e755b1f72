/*
 * Reads the executable's path from /proc/self/exe, keeping one byte for the terminator that
 * readlink does not write.
 */
#include "host/stand_in/win32/module_path.h"

#include <unistd.h>

size_t qvoModulePath(char* out, size_t size) {
  if (size == 0) return 0;
  ssize_t length = readlink("/proc/self/exe", out, size - 1);
  if (length < 0) length = 0;
  out[length] = '\0';
  return size_t(length);
}
