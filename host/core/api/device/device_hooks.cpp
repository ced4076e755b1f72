/*
 * Keeps one process-wide, mutable copy of the default hooks.
 */
#include "host/core/api/device/device_hooks.h"

qvoDeviceHooks& qvoDeviceHooksGet() {
  static qvoDeviceHooks hooks = qvoDeviceHookDefaults;
  return hooks;
}
