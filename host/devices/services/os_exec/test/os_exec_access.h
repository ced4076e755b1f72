// What tests give the command runner in place of the real wait and the end of
// the application.
#pragma once

#include "host/devices/services/os_exec/os_exec.h"

void qvoOSExecSetWaitForTest(int32_t timeoutMs);  // 0 restores 30 s
// Replaces the end of the application run after a command (null restores).
void qvoOSExecSetExitForTest(void (*exitApplication)(int32_t code));
