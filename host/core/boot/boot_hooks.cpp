#include "host/core/boot/boot_hooks.h"

#include "host/core/debug/debug.h"
#include "host/core/device/error_report.h"

void qvoBootInstallHooks() {
  // Reports are shown by the debug services, whose display works before
  // their start and after their stop.
  qvoErrorSetDisplay(qvoDebugErrorShow);
}
