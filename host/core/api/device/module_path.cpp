// The host executable's own path, for the extension folder beside it.
#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_platform.h"

int qvoDeviceGetModulePath(char* buffer, size_t size) {
  if (!buffer || size == 0) return 1;
  return qvoModulePath_platform(buffer, size) > 0 ? 0 : 1;
}
