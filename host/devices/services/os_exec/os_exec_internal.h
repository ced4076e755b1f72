// Shared by the command runner and its tests.
#pragma once

#include <cstdint>

#include "host/core/api/device/device_api.h"
#include "host/devices/services/os_exec/os_exec.h"

// How long a started program is waited for, and how the application run
// ends after a command: the host's, or a test's.
struct qvoOSExecEnvironment {
  int32_t waitMs = QVO_OS_EXEC_WAIT_MS;
  void (*exitApplication)(int32_t code) = qvoDeviceExit;
};
extern qvoOSExecEnvironment qvoOSExecUses;
