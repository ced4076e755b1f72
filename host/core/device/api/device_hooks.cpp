/*
 * Holds a single process-wide hook table that starts from the defaults; resetting copies the
 * defaults back over it.
 */
#include "host/core/device/api/device_hooks.h"

qvoDeviceHooks& qvoDeviceHooksGet() {
  static qvoDeviceHooks hooks = qvoDeviceHookDefaults;
  return hooks;
}

void qvoDeviceHooksReset() { qvoDeviceHooksGet() = qvoDeviceHookDefaults; }
