// The boot step that opens the main window and the drawing surface.
#include "host/core/error/error_report.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"

namespace {

// Why the main window could not be made, in a few words.
const char* windowFailureReason() {
  if (!qvoOSThreadRunning()) return "no OS thread";
  const char* system = "";
  qvoOSThreadInvoke([&] { system = qvoOSThreadWindowSystemError(); });
  if (system && *system) return system;
  const char* last = "";
  qvoOSThreadInvoke([&] { last = qvoWindowLastError_platform(); });
  return last;
}

}  // namespace

// The boot goes on whatever this returns.
int qvoSurfaceInit() {
  if (qvoWindowCreateAndShowMain() != 0) {
    qvoErrorReport("The main window could not be created (%s); running without a window.", windowFailureReason());
    return 1;
  }
  return qvoSurfaceStart();
}
