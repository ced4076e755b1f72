/*
 * Gives the running executable's path through /proc/self/exe, null-terminated, cut to the buffer,
 * and empty when the link cannot be read.
 */
#include "host/core/api/device/device_platform.h"

#include <unistd.h>

size_t qvoModulePath_platform(char* out, size_t size) {
  if (size == 0) return 0;
  ssize_t length = readlink("/proc/self/exe", out, size - 1);
  if (length < 0) length = 0;
  out[length] = '\0';
  return size_t(length);
}
