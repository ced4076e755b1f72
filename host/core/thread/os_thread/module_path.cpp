// The host executable's own path, for the extension folder beside it.
#include "host/core/thread/os_thread/os_thread.h"
#include "host/stand_in/win32/module_path.h"

int qvoDeviceGetModulePath(char* buffer, size_t size) {
  if (!buffer || size == 0) return 1;
  return qvoModulePath(buffer, size) > 0 ? 0 : 1;
}
