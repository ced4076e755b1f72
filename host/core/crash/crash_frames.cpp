// The guarded frames application threads run their bodies in; the game's
// main gets its frame with the crash log (host/core/crash_log).
#include "host/core/crash/crash.h"
#include "host/core/crash/crash_platform.h"

int32_t qvoDeviceCallGuardedThread(qvoCrashThreadBody function, void* userData) {
  return qvoCrashRunGuarded_platform(function, userData);
}

void qvoDeviceGuardsAbandon() { qvoCrashGuardsAbandon_platform(); }

void qvoDeviceCrashHandlersInstall() { qvoCrashHandlersInstall_platform(); }
