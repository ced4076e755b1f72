// What tests give the command runner in place of the real wait and the end of
// the application.
#pragma once

#include "host/devices/services/os_exec/os_exec_internal.h"

struct qvoOSExecTestAccess {
  // 0 restores 30 s.
  static void SetWait(int32_t timeoutMs) { qvoOSExecUses.waitMs = timeoutMs > 0 ? timeoutMs : QVO_OS_EXEC_WAIT_MS; }
  // Replaces the end of the application run after a command (null restores).
  static void SetExit(void (*exitApplication)(int32_t code)) {
    qvoOSExecUses.exitApplication = exitApplication ? exitApplication : qvoDeviceExit;
  }
};
